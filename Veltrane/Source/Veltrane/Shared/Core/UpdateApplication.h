#pragma once

namespace veltrane::shared::core {

// The hand-over of a downloaded update between three runs of a program. The
// installed program copies itself and its libraries into "../Temp/Binaries/"
// and starts that copy with "--apply-update" and its own arguments; the copy
// waits until no installed client or server runs, copies the files that the
// download checked (the manifest's) over the installation and starts the
// installed program again with the same arguments; that run finds nothing to
// update and tidies up. Each operation
// returns where its run is to end; the updater then ends the process.
class UpdateApplication {
public:
    // In the installed program, once the download has passed its checks:
    // copies the program and its libraries into "../Temp/Binaries/", never over
    // a downloaded file, starts the copy there and keeps the log as
    // "../Logs/DownloadUpdate.log".
    static void bootstrap();
    // In the copy: refuses to run anywhere but in Temp/Binaries of an
    // installation, and moves the log to the installation's "ApplyUpdate.log".
    static void prepareUpdate();
    // In the copy: waits for the installed programs to end unless
    // "force-update", removes the installation's checksum cache, copies the
    // manifest's files over the installation, never through a symbolic link,
    // and, unless "update", starts the installed program without
    // "--apply-update".
    static void applyUpdate();

private:
    // Returns once no process runs the installed client or server; after 20
    // polls 100 ms apart it asks once per program to close it.
    static void waitForInstances();
};

}  // namespace veltrane::shared::core
