/*
 * Hands the command line to GameProbe; returns 0 once execute returns.
 */
#include "GameProbe.h"

int main(int argc, char** argv) {
    veltrane::shared::game::test::GameProbe probe;
    probe.execute(argc, argv);
    return 0;
}
