// Writes the seeds that real writers produce into the fuzz corpora: every
// world-state packet the Serializer writes about the played world, for its
// reader on a fresh and on the played world, and of the turn after; the frames a server sends a
// client in the lobby, at the start of a game and each turn, and those a
// client sends back; and a packet of players for the typed reads.
//   SeedWriter Fuzz/Corpus
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Nuvra/Core/Packet.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Network/WriteBuffer.h"
#include "Targets/PlayedWorld.h"
#include "Targets/QuietOutput.h"
#include "Targets/SerializerCalls.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/World.h"

using nuvra::core::Packet;
using veltrane::shared::core::MessageType;
using veltrane::shared::world::World;

namespace {

// Past this libFuzzer cuts an input short (Fuzz/run.sh's -max_len).
const std::size_t MaximumSeedLength = 4096;

// A seed the same as one already in its corpus is left out.
void writeSeed(const std::string& path, const std::string& bytes) {
    static std::set<std::string> written;
    if (!written.insert(path.substr(0, path.rfind('/') + 1) + bytes).second) {
        return;
    }
    if (bytes.size() > MaximumSeedLength) {
        std::clog << path << ": " << bytes.size() << " bytes, more than the fuzzers read\n";
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        std::clog << path << ": cannot be written\n";
        std::exit(1);
    }
}

// One seed per reader: its selector byte, then the packet of its writer.
void writeSerializerSeeds(const std::string& corpus, World& world, const std::string& prefix, bool played,
                          bool cutShort) {
    const auto& calls = veltrane::fuzz::serializerCalls();
    for (unsigned char reader = 0; reader < calls.size(); ++reader) {
        std::string packet = calls[reader].write(world).getData();
        if (cutShort) {
            if (packet.empty()) {
                continue;
            }
            packet.pop_back();
        }
        unsigned char selector = played ? reader | veltrane::fuzz::PlayedWorldSelector : reader;
        writeSeed(corpus + "/" + prefix + calls[reader].name,
                  std::string(1, static_cast<char>(selector)) + packet);
    }
}

unsigned char findCallIndex(const std::string& name) {
    const auto& calls = veltrane::fuzz::serializerCalls();
    for (unsigned char index = 0; index < calls.size(); ++index) {
        if (calls[index].name == name) {
            return index;
        }
    }
    std::abort();
}

const veltrane::fuzz::SerializerCall& findCall(const std::string& name) {
    return veltrane::fuzz::serializerCalls()[findCallIndex(name)];
}

// What the administrator and player 0 change between turns: every lobby
// setting, three slots, and a cease-fire and shared radar with every rival,
// one of whom agrees, so that reading the packets into the played world
// changes it.
void changeLobbyAndDiplomacy(World& world) {
    world.setCivilization(world.getCivilization() + 1);
    world.setClimate(world.getClimate(false) + 1);
    world.setDynamicAlliances(!world.getDynamicAlliances());
    world.setInvasionForce(world.getInvasionForce() + 1);
    world.setLakeDensity(world.getLakeDensity(false) + 1);
    world.setMaxTurns(world.getMaxTurns() + 1);
    world.setMountainDensity(world.getMountainDensity(false) + 1);
    world.setPublicSpectatorChat(!world.getPublicSpectatorChat());
    world.setSize(world.getSize(false) + 2);
    world.setTurnTimeLimit(world.getTurnTimeLimit() + 1);
    world.setSlot(5, World::OPEN);
    world.setSlot(6, World::COMPUTER);
    world.setSlot(7, World::SPECTATOR);
    veltrane::shared::world::Player* player = world.getPlayer(0);
    bool agreed = false;
    for (veltrane::shared::world::Player* rival : world.getPlayers()) {
        if (rival == nullptr || rival == player || rival->isSpectator() ||
            rival->getTeam() == player->getTeam()) {
            continue;
        }
        player->addCeasedFire(rival);
        player->addSharedRadar(rival);
        if (!agreed) {
            rival->addCeasedFire(player);
            agreed = true;
        }
    }
}

using Frames = std::initializer_list<std::pair<unsigned short, Packet>>;

// Frames one after another, as they come down a connection.
std::string stream(Frames frames) {
    std::string bytes;
    for (const auto& [type, payload] : frames) {
        bytes += nuvra::network::WriteBuffer(type, payload).getData();
    }
    return bytes;
}

// What the server sends player 0 and what his client answers.
void writeFrameSeeds(const std::string& corpus, World& world) {
    auto written = [&world](const std::string& name) { return findCall(name).write(world); };
    Packet turn;
    turn << static_cast<unsigned int>(world.getTurn());
    writeSeed(corpus + "/server-lobby", stream({{MessageType::Settings, written("settings")},
                                                {MessageType::Players, written("players")},
                                                {MessageType::Slots, written("slots")},
                                                {MessageType::Slots, world.getSerializer().serializeSlots(0)},
                                                {MessageType::Refresh, Packet()},
                                                {MessageType::Authenticated, Packet()},
                                                {MessageType::Ping, Packet()}}));
    writeSeed(corpus + "/server-new-world", stream({{MessageType::GameStarting, Packet()},
                                                    {MessageType::Seed, written("seed")},
                                                    {MessageType::Players, written("players")},
                                                    {MessageType::Territories, written("territories")},
                                                    {MessageType::Authenticated, Packet()}}));
    writeSeed(corpus + "/server-turn",
              stream({{MessageType::WorldUpdateBegin, Packet()},
                      {MessageType::Turn, turn},
                      {MessageType::Players, written("players")},
                      {MessageType::CeasedFire, written("ceased-fire")},
                      {MessageType::SharedRadar, written("shared-radar")},
                      {MessageType::Allies, written("allies")},
                      {MessageType::Operations, written("operations")},
                      {MessageType::Units, written("units")},
                      {MessageType::Events, written("events")},
                      {MessageType::VisibleTerritories, written("visible-territories")},
                      {MessageType::Refresh, Packet()},
                      {MessageType::TurnStarted, Packet()},
                      {MessageType::WorldUpdateEnd, Packet()}}));
    writeSeed(corpus + "/client-orders",
              stream({{MessageType::Pong, Packet()},
                      {MessageType::Players, written("own-player")},
                      {MessageType::UnitTargets, written("unit-targets")},
                      {MessageType::OperationTargets, written("operation-targets")},
                      {MessageType::CeasedFire, written("ceased-fire")},
                      {MessageType::SharedRadar, written("shared-radar")},
                      {MessageType::Ready, Packet()}}));
}

// The players packet read field by field as its reader does, then once past the end.
void writePacketReadsSeed(const std::string& corpus, World& world) {
    const std::string record = {2, 1, 11, 1, 2, 2, 2, 2, 2, 0};
    std::string selectors;
    for (const auto* player : world.getPlayers()) {
        if (player != nullptr) {
            selectors += record;
        }
    }
    const char pastTheEnd = 5;
    selectors += pastTheEnd;
    writeSeed(corpus + "/players", std::string(1, static_cast<char>(selectors.size())) + selectors +
                                       findCall("players").write(world).getData());
}

// The target reads the seeds into the played world built again from a
// spectator's view of it; a writer whose packet differs there would send the
// fuzzer off on other paths than the seed's.
void checkRebuiltWorld(World& world) {
    std::vector<std::string> written;
    for (const auto& call : veltrane::fuzz::serializerCalls()) {
        written.push_back(call.write(world).getData());
    }
    veltrane::fuzz::PlayedWorldView view = veltrane::fuzz::viewPlayedWorld(world);
    nuvra::core::SingletonManager::getInstance().destroyAll();
    World& rebuilt = veltrane::fuzz::rebuildPlayedWorld(view);
    for (std::size_t index = 0; index < written.size(); ++index) {
        const auto& call = veltrane::fuzz::serializerCalls()[index];
        if (call.write(rebuilt).getData() != written[index]) {
            std::clog << call.name << ": the rebuilt world writes another packet\n";
        }
    }
    nuvra::core::SingletonManager::getInstance().destroyAll();
}

}  // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        std::clog << "Usage: SeedWriter <Fuzz/Corpus directory>\n";
        return 2;
    }
    veltrane::fuzz::quietOutput();
    const std::string corpus = arguments[1];
    checkRebuiltWorld(veltrane::fuzz::createPlayedWorld());
    World& world = veltrane::fuzz::createPlayedWorld();
    const std::string serializerCorpus = corpus + "/SerializerReaders";
    // As a client that has no world yet or the same one reads them, and with
    // the last record cut short, which no writer sends.
    writeSerializerSeeds(serializerCorpus, world, "fresh-", false, false);
    writeSerializerSeeds(serializerCorpus, world, "played-", true, false);
    writeSerializerSeeds(serializerCorpus, world, "cut-", true, true);
    writeFrameSeeds(corpus + "/FrameReassembly", world);
    writePacketReadsSeed(corpus + "/PacketReads", world);
    // The state of the next turn applied to the world of this one, as each
    // turn reaches a client; orders of the next turn come too late.
    world.processTurn();
    writeSerializerSeeds(serializerCorpus, world, "next-", true, false);
    changeLobbyAndDiplomacy(world);
    for (const char* name : {"settings", "slots", "allies", "ceased-fire", "shared-radar"}) {
        writeSeed(
            serializerCorpus + "/changed-" + name,
            std::string(1, static_cast<char>(findCallIndex(name) | veltrane::fuzz::PlayedWorldSelector)) +
                findCall(name).write(world).getData());
    }
    return 0;
}
