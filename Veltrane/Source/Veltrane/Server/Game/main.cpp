#include "Veltrane/Server/Game/ServerProgram.h"

int main(int argc, char** argv) {
    veltrane::server::game::ServerProgram program;
    program.execute(argc, argv);
    return 0;
}
