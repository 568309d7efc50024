#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "ActorPixels.h"
#include "ClientUnderTest.h"
#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Packet.h"
#include "ScreenWaits.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"
#include "Support/TestLock.h"
#include "TeamGame.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"
#include "WorldProjection.h"
#include "WorldScreenEntry.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;
using nuvra::core::Color;
using nuvra::core::Vector;
using shared::world::Territory;
using shared::world::Unit;

// The local player's empire, purple, and the probe's, yellow: apart from
// each other and from the terrain, water and sky.
constexpr unsigned int PROBES_EMPIRE = 3;
const Color PROBES_COLOUR = Color::Yellow;
const Color COMMANDERS_COLOUR = Color::Purple;
// A line leaves its unit this far towards the target, in grid units, and
// runs 2 above the terrain; it arcs a fifth of its length high.
constexpr float LINE_AHEAD = 0.1f;
const Vector LINE_LIFT(0, 0, 2);
constexpr float LINE_ARC = 0.2f;
// How far from its projected middle a ribbon's pixels may lie: it is 20
// world units wide, some 14 pixels here, the camera's picture of the world
// lies up to 20 pixels from the one worked out from its rules, and the
// target point up to a quarter of a territory from the target's centre, so
// the band widens towards it.
constexpr float BAND_NEAR = 30;
constexpr float BAND_FAR = 55;
// Where the ribbon's dashes show clearly, clear of the unit's model: its
// alpha fades towards the target, and a settlement there may hide it.
constexpr float SHOWN_FROM = 0.1f;
constexpr float SHOWN_TO = 0.6f;
// More pixels of the owner's colour over the ground than a model's turn makes.
constexpr long RIBBON_PIXELS = 25;
// What is left of a line once gone: none of its dashes.
constexpr long NO_RIBBON_PIXELS = 10;
// How far from where a walked trooper stood before, 20 pixels from where
// he was worked out to stand and his model some 25 pixels tall, his colour
// counts as his arrival's, and how many pixels of it more.
constexpr float OLD_PLACE_RADIUS = 40;
constexpr long ARRIVED_PIXELS = 10;
// A sampled patch of the fog: 9 x 9 pixels, its middle this far from every
// actor's and every line's, which may show 20 pixels from where they are
// worked out.
constexpr int PATCH = 4;
constexpr float CLEAR_OF_ACTORS = 36;
constexpr float CLEAR_OF_LINES = 26;
// Black: no channel above the level of countLit.
constexpr int BLACK_LEVEL = 8;
// The map panel's map, 200 x 165, 10 from the left and 35 from the top of
// the panel, 220 x 210 at the window's bottom right, 5 from the right and 45
// from the bottom edge.
constexpr int MAP_X = TeamGame::WIDTH - 225 + 10;
constexpr int MAP_Y = TeamGame::HEIGHT - 255 + 35;
constexpr int MAP_WIDTH = 200;
constexpr int MAP_HEIGHT = 165;

// The line of a unit ordered to a territory, worked out as the client does,
// with the target point at the target's centre.
class Ribbon {
public:
    Ribbon(const TeamGame& game, const Unit& unit, const Territory& target) {
        Vector from = unit.getPosition();
        const Vector to = target.getPosition();
        Vector towards = to - from;
        from += towards.normalize() * LINE_AHEAD;
        start = game.surfacePoint(from) + LINE_LIFT;
        end = game.surfacePoint(to) + LINE_LIFT;
    }

    // The ribbon's middle at the share of its way.
    Vector at(float u) const {
        const Vector travel = end - start;
        const float length = travel.length();
        Vector point = start + travel * u;
        point.setZ(point.getZ() + LINE_ARC * length * (1 - (2 * u - 1) * (2 * u - 1)));
        return point;
    }

    // The window pixels of the band the ribbon may take between the shares of its way.
    std::vector<std::pair<int, int>> band(const WorldProjection& projection, float from, float to) const {
        std::vector<std::pair<int, int>> pixels;
        std::unordered_set<long> taken;
        for (float u = from; u <= to + 1e-4f; u += 0.01f) {
            const Vector middle = projection.project(at(u));
            const int reach = static_cast<int>(BAND_NEAR + (BAND_FAR - BAND_NEAR) * u);
            for (int y = -reach; y <= reach; ++y) {
                for (int x = -reach; x <= reach; ++x) {
                    const int px = static_cast<int>(std::lround(middle.getX())) + x;
                    const int py = static_cast<int>(std::lround(middle.getY())) + y;
                    if (x * x + y * y <= reach * reach && TeamGame::CLEAR_VIEW.contains(px, py) &&
                        taken.insert(static_cast<long>(py) * 4096 + px).second) {
                        pixels.emplace_back(px, py);
                    }
                }
            }
        }
        return pixels;
    }
    // How near the window pixel comes to the ribbon's middle.
    float distance(const WorldProjection& projection, const Vector& pixel) const {
        float nearest = std::numeric_limits<float>::max();
        for (float u = 0; u <= 1.0001f; u += 0.02f) {
            Vector middle = projection.project(at(u));
            middle.setZ(0);
            nearest = std::min(nearest, (middle - Vector(pixel.getX(), pixel.getY(), 0)).length());
        }
        return nearest;
    }

private:
    Vector start;
    Vector end;
};

// Whether the pixel shows the colour laid over what the picture before the
// orders showed there: it changed towards the colour and in no other way,
// as a ribbon of the colour drawn with some alpha over the ground changes it.
bool showsOver(const Pixel& shown, const Pixel& before, const Color& colour) {
    const Vector was(before.red, before.green, before.blue);
    const Vector towards = Vector(colour.getR() * 255, colour.getG() * 255, colour.getB() * 255) - was;
    const Vector change = Vector(shown.red, shown.green, shown.blue) - was;
    if (towards.dot(towards) < 1) {
        return false;
    }
    const float share = change.dot(towards) / towards.dot(towards);
    const Vector rest = change - towards * share;
    return share > 0.2f && rest.length() < 0.3f * change.length();
}

long countShownOver(const ScreenImage& picture, const ScreenImage& before, const Color& colour,
                    const std::vector<std::pair<int, int>>& band) {
    return std::count_if(band.begin(), band.end(), [&](const std::pair<int, int>& pixel) {
        return showsOver(picture.at(pixel.first, pixel.second), before.at(pixel.first, pixel.second), colour);
    });
}

// The mean brightness of the patch around the window pixel.
double brightnessAround(const ScreenImage& picture, const Vector& pixel) {
    const int cx = static_cast<int>(std::lround(pixel.getX()));
    const int cy = static_cast<int>(std::lround(pixel.getY()));
    long sum = 0;
    for (int y = cy - PATCH; y <= cy + PATCH; ++y) {
        for (int x = cx - PATCH; x <= cx + PATCH; ++x) {
            const Pixel shown = picture.at(x, y);
            sum += shown.red + shown.green + shown.blue;
        }
    }
    return static_cast<double>(sum) / (3.0 * (2 * PATCH + 1) * (2 * PATCH + 1));
}

// Steps from the nearest of the territories to every other.
std::map<const Territory*, int> stepsFrom(const std::vector<Territory*>& sources) {
    std::map<const Territory*, int> steps;
    std::deque<Territory*> open;
    for (Territory* source : sources) {
        if (steps.emplace(source, 0).second) {
            open.push_back(source);
        }
    }
    while (!open.empty()) {
        Territory* next = open.front();
        open.pop_front();
        for (Territory* neighbour : next->getNeighbours()) {
            if (steps.emplace(neighbour, steps[next] + 1).second) {
                open.push_back(neighbour);
            }
        }
    }
    return steps;
}

// The client plays the team's game, the local player purple and the probe
// yellow as their empires have them, without the weather, the trees, the
// grid, the shadows and the post effects, so that the pictures stand still
// between the orders and show the fog over the bare terrain.
class ClientMovementLinesTest : public ::testing::Test {
protected:
    // Where the settlements' names show.
    std::vector<ViewRectangle> labels(const WorldProjection& projection) const {
        std::vector<ViewRectangle> found;
        for (const Territory* territory : game.getWorld().getTerritories()) {
            if (territory->getSettlement() != 0) {
                found.push_back(around(projection.project(labelAnchor(game.getWorld(), *territory)),
                                       LABEL_WIDTH + 2 * PATCH, LABEL_HEIGHT + 2 * PATCH));
            }
        }
        return found;
    }
    // Whether the window pixel's patch lies in the clear view, clear of the names.
    bool isClearPatch(const Vector& pixel, const WorldProjection& projection) const {
        const ViewRectangle patch = around(pixel, 2 * PATCH + 1, 2 * PATCH + 1);
        const std::vector<ViewRectangle> names = labels(projection);
        return TeamGame::CLEAR_VIEW.intersection(patch).width == patch.width &&
               TeamGame::CLEAR_VIEW.intersection(patch).height == patch.height &&
               std::none_of(names.begin(), names.end(),
                            [&](const ViewRectangle& name) { return name.overlaps(patch); });
    }
    // The window pixels of every actor the probe knows on the map.
    std::vector<Vector> actorPixels(const WorldProjection& projection) const {
        std::vector<Vector> pixels;
        for (const Unit* unit : game.getWorld().getUnits()) {
            if (unit != nullptr && unit->getTerritory() != nullptr) {
                pixels.push_back(projection.project(game.modelPoint(*unit)));
            }
        }
        for (const shared::world::Operation* operation : game.getWorld().getOperations()) {
            if (operation != nullptr && operation->getTerritory() != nullptr) {
                pixels.push_back(projection.project(game.surfacePoint(operation->getPosition())));
            }
        }
        return pixels;
    }

    // The client's pictures until one passes the check, the last kept under the name.
    std::optional<ScreenImage> keepPictureOnce(const std::string& name,
                                               const std::function<bool(const ScreenImage&)>& check) {
        std::optional<ScreenImage> passed;
        eventually(
            [&] {
                game.listen();
                std::optional<ScreenImage> shot = game.keepPicture(name);
                if (shot && check(*shot)) {
                    passed = shot;
                }
                return passed.has_value();
            },
            180s);
        return passed;
    }

    TestLock gamePort{"game-port-5121"};
    TestLock registry{ClientUnderTest::REGISTRY_LOCK};
    PrivateXServer screen;
    ClientUnderTest client{screen,
                           TeamGame::windowSettings() +
                               "pEmpire = 4\nvEnvironmentalEffects = 0\nvVegetation = 0\ngGrid = 0\n"
                               "gAllianceColors = 0\n"
                               "aMusicVolume = 0\naAnnouncerVolume = 0\n",
                           {},
                           {},
                           TeamGame::smallWorld()};
    TeamGame game{client, screen};
};

TEST_F(ClientMovementLinesTest,
       OwnAndAlliedOrdersShowTheirOwnersLinesUntilTheWalkAndTheFogBrightensWhatTheTeamSees) {
    ASSERT_NO_FATAL_FAILURE(game.enterTheFirstTurn(PROBES_EMPIRE));
    ASSERT_NO_FATAL_FAILURE(game.waitForTheCurtain());
    shared::world::World& world = game.getWorld();
    const shared::world::Player& commander = game.getCommander();
    const shared::world::Player* ally = world.getLocalPlayer();
    ASSERT_EQ(commander.getColor(true), COMMANDERS_COLOUR);
    ASSERT_EQ(ally->getColor(true), PROBES_COLOUR);
    const WorldProjection projection =
        game.getProbe().getProjection(Vector(TeamGame::WIDTH, TeamGame::HEIGHT));

    // The local player lands where his line to a neighbour runs in clear
    // view, the probe beside him where its line runs apart from his, and
    // some land in view lies more than two territories from both.
    struct Plan {
        Territory* landing = nullptr;
        Territory* target = nullptr;
        Territory* allysLanding = nullptr;
        Territory* allysTarget = nullptr;
        const Territory* far = nullptr;
    };
    // How near the lines between the territories' centres come on the screen.
    const auto nearest = [&](const Territory* from, const Territory* to, const Territory* otherFrom,
                             const Territory* otherTo) {
        float found = std::numeric_limits<float>::max();
        for (float u = 0; u <= 1.0001f; u += 0.1f) {
            for (float v = 0; v <= 1.0001f; v += 0.1f) {
                Vector one = projection.project(from->getWorldPosition() +
                                                (to->getWorldPosition() - from->getWorldPosition()) * u);
                Vector other =
                    projection.project(otherFrom->getWorldPosition() +
                                       (otherTo->getWorldPosition() - otherFrom->getWorldPosition()) * v);
                one.setZ(0);
                other.setZ(0);
                found = std::min(found, (one - other).length());
            }
        }
        return found;
    };
    // The best plan: the lines' ends on bare land, where no settlement hides
    // them, and the lines well apart, where the world allows.
    std::optional<Plan> plan;
    int best = -1;
    for (Territory* landing : world.getTerritories()) {
        for (Territory* allysLanding : landing->getNeighbours()) {
            if (!game.isLanding(landing) || !game.isLanding(allysLanding)) {
                continue;
            }
            const std::map<const Territory*, int> steps = stepsFrom({landing, allysLanding});
            // Of a landing's terrain, whose ground shows alike under the fog.
            const auto far = std::find_if(
                world.getTerritories().begin(), world.getTerritories().end(), [&](const Territory* land) {
                    const auto reached = steps.find(land);
                    return reached != steps.end() && reached->second > 2 && game.isTarget(land) &&
                           land->getSettlement() == 0 &&
                           (land->getTerrain() == landing->getTerrain() ||
                            land->getTerrain() == allysLanding->getTerrain()) &&
                           isClearPatch(projection.project(game.surfacePoint(land->getPosition())),
                                        projection);
                });
            if (far == world.getTerritories().end()) {
                continue;
            }
            for (Territory* target : landing->getNeighbours()) {
                for (Territory* allysTarget : allysLanding->getNeighbours()) {
                    if (target == allysLanding || !game.isTarget(target) || !game.isTarget(allysTarget) ||
                        allysTarget == landing || allysTarget == target) {
                        continue;
                    }
                    const float apart = nearest(landing, target, allysLanding, allysTarget);
                    const int score = (target->getSettlement() == 0) + (allysTarget->getSettlement() == 0) +
                                      (apart > 2 * BAND_FAR);
                    if (apart > 2 * BAND_NEAR && score > best) {
                        plan = Plan{landing, target, allysLanding, allysTarget, *far};
                        best = score;
                    }
                }
            }
        }
    }
    ASSERT_TRUE(plan) << "no landings for two lines apart in view";

    // Key 3 places the local player's pod, the probe puts one of its own beside it.
    const shared::world::Operation* pod = game.placeDropPod(*plan->landing);
    ASSERT_NE(pod, nullptr) << client.readLog() << game.serverLog();
    game.getProbe().orderPodsOntoAndReady({plan->allysLanding});
    ASSERT_TRUE(client.pressKeys("space"));
    ASSERT_TRUE(game.readTurn(2)) << game.serverLog();

    const auto unitsOn = [&](const Territory* territory, const shared::world::Player* owner) {
        std::vector<Unit*> found;
        for (Unit* unit : world.getUnits()) {
            if (unit != nullptr && unit->getOwner() == owner && unit->getTerritory() == territory &&
                unit->isActive()) {
                found.push_back(unit);
            }
        }
        return found;
    };
    const std::vector<Unit*> landed = unitsOn(plan->landing, &commander);
    const std::vector<Unit*> allysLanded = unitsOn(plan->allysLanding, ally);
    const auto trooper =
        std::find_if(landed.begin(), landed.end(), [](const Unit* unit) { return unit->getType() == 0; });
    ASSERT_NE(trooper, landed.end()) << game.serverLog();
    ASSERT_FALSE(allysLanded.empty()) << game.serverLog();
    // The landings are over once two of the client's pictures running show
    // the clear view alike, however slowly its frames come.
    ASSERT_TRUE(game.restPointer());
    const std::optional<ScreenImage> still = game.waitForStillPictures();
    ASSERT_TRUE(still) << client.readLog();
    const ScreenImage before = *still;
    before.savePNG(screenshotPath("ClientMovementLinesBeforeTheOrders"));

    // The local player drags a trooper onto the neighbour.
    const std::size_t beforeOrder = game.getHeard().size();
    const Vector targetPoint = game.hoverPoint(*plan->target);
    ASSERT_TRUE(game.pressOnModel(**trooper)) << client.readLog();
    ASSERT_TRUE(game.waitForWholeFrame()) << client.readLog();
    ASSERT_TRUE(game.pointAt(static_cast<int>(targetPoint.getX()), static_cast<int>(targetPoint.getY())))
        << client.readLog();
    ASSERT_TRUE(
        client.releaseButton(static_cast<int>(targetPoint.getX()), static_cast<int>(targetPoint.getY())));
    const std::optional<std::size_t> ordered = game.waitForFrame(UNIT_TARGETS, beforeOrder);
    ASSERT_TRUE(ordered) << client.readLog() << game.serverLog();
    nuvra::core::Packet unitTargets(game.getHeard()[*ordered].payload);
    const std::list<unsigned int> units = world.getSerializer().deserializeUnitTargets(unitTargets);
    ASSERT_EQ(units.size(), 1u);
    Unit* walker = world.getUnit(units.front());
    ASSERT_NE(walker, nullptr);
    ASSERT_EQ(walker->getTargetTerritory(), plan->target);
    ASSERT_TRUE(game.restPointer());

    // The client's pictures show the ribbon in the local player's colour
    // between the projected points, once the hint that followed the pointer
    // has left it.
    const Ribbon own(game, *walker, *plan->target);
    const auto ownShown = [&](const ScreenImage& picture, float from, float to) {
        return countShownOver(picture, before, COMMANDERS_COLOUR, own.band(projection, from, to));
    };
    const float halfway = (SHOWN_FROM + SHOWN_TO) / 2;
    const std::optional<ScreenImage> ownOrder =
        keepPictureOnce("ClientMovementLinesOwnOrder", [&](const ScreenImage& picture) {
            return ownShown(picture, SHOWN_FROM, halfway) > RIBBON_PIXELS &&
                   ownShown(picture, halfway, SHOWN_TO) > RIBBON_PIXELS;
        });
    ASSERT_TRUE(ownOrder) << client.readLog();

    // The probe orders one of its units to a neighbour: the client draws
    // its line from the relayed order alone, in the probe's colour.
    Unit* allysWalker = allysLanded.front();
    allysWalker->setTargetTerritory(plan->allysTarget);
    game.getProbe().send(UNIT_TARGETS, world.getSerializer().serializeUnitTargets({allysWalker}).getData());
    const Ribbon allys(game, *allysWalker, *plan->allysTarget);
    const auto allysShown = [&](const ScreenImage& picture, float from, float to) {
        return countShownOver(picture, before, PROBES_COLOUR, allys.band(projection, from, to));
    };
    const std::optional<ScreenImage> allysOrder =
        keepPictureOnce("ClientMovementLinesAllysOrder", [&](const ScreenImage& picture) {
            return allysShown(picture, SHOWN_FROM, halfway) > RIBBON_PIXELS &&
                   allysShown(picture, halfway, SHOWN_TO) > RIBBON_PIXELS;
        });
    ASSERT_TRUE(allysOrder) << client.readLog();
    // Not in the local player's colour, and his own line still shows.
    EXPECT_LT(
        countShownOver(*allysOrder, before, COMMANDERS_COLOUR, allys.band(projection, SHOWN_FROM, SHOWN_TO)),
        NO_RIBBON_PIXELS);
    EXPECT_GT(ownShown(*allysOrder, SHOWN_FROM, SHOWN_TO), 2 * RIBBON_PIXELS);

    // In the same picture, the fog: where the team's units stand it is
    // brighter, away from every actor and line, than far from them.
    const std::vector<Vector> actors = actorPixels(projection);
    // How much further from the lines and the actors the pixel lies than it needs to.
    const auto clearance = [&](const Vector& pixel) {
        float nearest =
            std::min(own.distance(projection, pixel), allys.distance(projection, pixel)) - CLEAR_OF_LINES;
        for (const Vector& actor : actors) {
            nearest = std::min(
                nearest,
                (Vector(actor.getX(), actor.getY(), 0) - Vector(pixel.getX(), pixel.getY(), 0)).length() -
                    CLEAR_OF_ACTORS);
        }
        return nearest;
    };
    std::optional<Vector> seenPoint;
    float seenClearance = 0;
    for (const Territory* seen : {plan->landing, plan->allysLanding}) {
        if (seen->getTerrain() != plan->far->getTerrain()) {
            continue;
        }
        for (float dy = -0.35f; dy <= 0.36f; dy += 0.05f) {
            for (float dx = -0.35f; dx <= 0.36f; dx += 0.05f) {
                Vector pixel = projection.project(game.surfacePoint(seen->getPosition() + Vector(dx, dy, 0)));
                if (isClearPatch(pixel, projection) && clearance(pixel) > seenClearance) {
                    seenPoint = pixel;
                    seenClearance = clearance(pixel);
                }
            }
        }
    }
    ASSERT_TRUE(seenPoint) << "no point of the team's territories clear of its actors and lines";
    const Vector farPoint = projection.project(game.surfacePoint(plan->far->getPosition()));
    const double seenBrightness = brightnessAround(*allysOrder, *seenPoint);
    const double farBrightness = brightnessAround(*allysOrder, farPoint);
    EXPECT_GT(seenBrightness, farBrightness)
        << "seen at " << seenPoint->getX() << ", " << seenPoint->getY() << "; far in territory "
        << plan->far->getID() << " at " << farPoint.getX() << ", " << farPoint.getY();

    // The turn ends and the trooper walks: then his line is gone, and he stands at the target.
    const Vector whereHeStood = projection.project(game.modelPoint(*walker));
    ASSERT_TRUE(client.pressKeys("space"));
    game.getProbe().send(READY);
    ASSERT_TRUE(game.readTurn(3)) << game.serverLog();
    ASSERT_EQ(walker->getTerritory(), plan->target) << game.serverLog();
    // He stands in the target once its colour shows there, clear of where he
    // stood, more than before the orders, in two pictures running, after the
    // turn's replay.
    const ViewRectangle whereHeStands =
        whereItMayStand(projection, *walker).intersection(TeamGame::CLEAR_VIEW);
    const auto tintedAtHisNewPlace = [&](const ScreenImage& picture) {
        long tinted = 0;
        for (int y = whereHeStands.y; y < whereHeStands.y + whereHeStands.height; ++y) {
            for (int x = whereHeStands.x; x < whereHeStands.x + whereHeStands.width; ++x) {
                const Vector offset = Vector(x, y, 0) - Vector(whereHeStood.getX(), whereHeStood.getY(), 0);
                tinted += offset.length() > OLD_PLACE_RADIUS && isTinted(picture.at(x, y), COMMANDERS_COLOUR);
            }
        }
        return tinted;
    };
    const long tintedBefore = tintedAtHisNewPlace(before);
    int standing = 0;
    const std::optional<ScreenImage> walked =
        keepPictureOnce("ClientMovementLinesAfterTheWalk", [&](const ScreenImage& picture) {
            const bool arrived = tintedAtHisNewPlace(picture) > tintedBefore + ARRIVED_PIXELS;
            standing = arrived && ownShown(picture, 0.15f, 0.45f) < NO_RIBBON_PIXELS ? standing + 1 : 0;
            return standing == 2;
        });
    EXPECT_TRUE(walked) << "his colour at the target: " << tintedBefore << " before the orders, "
                        << tintedAtHisNewPlace(game.takePicture().value_or(before)) << " now\n"
                        << client.readLog();

    // Through the map panel the view goes to the world's far corner, which it
    // puts under the window's centre: beyond the border the picture is black.
    const Vector worldSize = world.getWorldSize();
    const Vector& dimensions = world.getDimensions();
    const Vector corner = world.getWorldPosition(Vector(dimensions.getX() - 1, dimensions.getY() - 1, 0));
    // Beyond the corner on the map, so that the view stops at the corner.
    const int mapX = MAP_WIDTH - 5;
    const int mapY = 5;
    ASSERT_GT(static_cast<float>(mapX) / MAP_WIDTH * worldSize.getX(), corner.getX());
    ASSERT_GT(static_cast<float>(MAP_HEIGHT - mapY) / MAP_HEIGHT * worldSize.getY(), corner.getY());
    ASSERT_TRUE(client.click(game.getFrame().x + MAP_X + mapX, game.getFrame().y + MAP_Y + mapY));
    ASSERT_TRUE(client.movePointer(game.getFrame().x + TeamGame::WIDTH - 110, game.getFrame().y + 120));
    const WorldProjection cornerView(Vector(TeamGame::WIDTH, TeamGame::HEIGHT),
                                     Vector(corner.getX(), corner.getY(), 0));
    std::vector<Vector> beyond;
    for (float y = -3; y < dimensions.getY() + 3; ++y) {
        for (float x = -3; x < dimensions.getX() + 3; ++x) {
            if (x >= 0 && x < dimensions.getX() && y >= 0 && y < dimensions.getY()) {
                continue;
            }
            const Vector pixel =
                cornerView.project(world.getWorldPosition(Vector(x, y, 0)) + Vector(0, 0, 24));
            if (isClearPatch(pixel, cornerView)) {
                beyond.push_back(pixel);
            }
        }
    }
    ASSERT_GT(beyond.size(), 3u);
    const std::optional<ScreenImage> border =
        keepPictureOnce("ClientMovementLinesBeyondTheBorder", [&](const ScreenImage& picture) {
            return std::all_of(beyond.begin(), beyond.end(), [&](const Vector& pixel) {
                return countBrighterThan(picture, static_cast<int>(pixel.getX()) - PATCH,
                                         static_cast<int>(pixel.getY()) - PATCH, 2 * PATCH + 1, 2 * PATCH + 1,
                                         BLACK_LEVEL) == 0;
            });
        });
    EXPECT_TRUE(border) << client.readLog();

    EXPECT_EQ(client.readLog().find(": Error: "), std::string::npos) << client.readLog();
}

}  // namespace
}  // namespace veltrane::test
