/*
 * Builds the game object and hands it the command line; the exit code is 0 whenever execute
 * returns.
 */
#include "Veltrane/Server/Game/Game.h"

int main(int argc, char** argv) {
    veltrane::server::game::Game game;
    game.execute(argc, argv);
    return 0;
}
