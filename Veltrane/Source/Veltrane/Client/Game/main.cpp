/*
 * Runs the client with the command line, then returns 0.
 */
#include "Veltrane/Client/Game/Game.h"

int main(int argc, char** argv) {
    veltrane::client::game::Game game;
    game.execute(argc, argv);
    return 0;
}
