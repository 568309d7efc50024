# How the tree is built quickly: most of a source file's compile time goes to
# the headers it includes, and most of a change's rebuild time to relinking
# every program that links the changed library.
#
# Unity builds: every library and program compiles its sources in batches of
# CMAKE_UNITY_BUILD_BATCH_SIZE files, one translation unit per batch, so the
# headers are read once per batch. Files of one batch share a translation
# unit: two file-local helpers of one name (in an anonymous namespace, or
# static) clash there, one file's helper makes a call in a later file to a
# shared function of its name ambiguous, and a file's `test::name` can find
# another file's nested namespace test first. Rename the helper, or build the
# file apart by naming it in VELTRANE_BUILT_APART below (the modules, the
# end-to-end tests and the fuzz build honour it; a target of its own sets
# SKIP_UNITY_BUILD_INCLUSION on the file in its CMakeLists.txt).
# Tools/unity-clashes.py lists the clashing names of a configured build folder
# (Tools/build.sh warns of them before it builds). Unity builds pay in cold
# builds (Tools/test.sh, CI, the fuzz build); a developer's tree builds every
# file on its own by default, so a change to one file recompiles that file only.
set(CMAKE_UNITY_BUILD OFF CACHE BOOL "Compile each target's sources in batches")
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8 CACHE STRING "Source files in one unity batch")

# Source files compiled on their own, outside the unity batches, as paths from the tree's root.
set(VELTRANE_BUILT_APART
  Nuvra/Source/Nuvra/GUI/List.cpp
  Nuvra/Source/Nuvra/GUI/ScrollBar.cpp
  Nuvra/Source/Nuvra/GUI/Tests/ComponentTest.cpp
  Nuvra/Source/Nuvra/GUI/Tests/ContextMenuTest.cpp
  Nuvra/Source/Nuvra/GUI/Tests/DropListTest.cpp
  Nuvra/Source/Nuvra/GUI/Tests/FrameRateTest.cpp
  Nuvra/Source/Nuvra/GUI/Tests/MainLoopTest.cpp
  Nuvra/Source/Nuvra/GUI/TextBox.cpp
  Nuvra/Source/Nuvra/GUI/TextField.cpp
  Nuvra/Source/Nuvra/Network/TCPServer.cpp
  Nuvra/Source/Nuvra/Network/Tests/TCPClientTest.cpp
  Nuvra/Source/Nuvra/Network/Tests/TCPCommunicatorTest.cpp
  Nuvra/Source/Nuvra/Network/Tests/TCPServerTest.cpp
  Nuvra/Source/Nuvra/Scene/Tests/EmitterTest.cpp
  Nuvra/Source/Nuvra/Scene/Tests/ViewFrustumTest.cpp
  Nuvra/Source/Nuvra/Video/Tests/GeometryBuilderTest.cpp
  Nuvra/Source/Nuvra/Video/Tests/MeshTest.cpp
  Nuvra/Source/Nuvra/Video/Tests/ModelTest.cpp
  Nuvra/Source/Nuvra/Video/Text.cpp
  Tests/EndToEnd/ClientAccountTest.cpp
  Tests/EndToEnd/ClientLoginTest.cpp
  Tests/EndToEnd/ClientOrdersTest.cpp
  Tests/EndToEnd/ClientStartUpTest.cpp
  Tests/EndToEnd/ClientUpdaterWindowTest.cpp
  Tests/EndToEnd/ClientWorldScreenTest.cpp
  Tests/EndToEnd/ServerTrustEndToEndTest.cpp
  Tests/EndToEnd/ServerUnderTest.cpp
  Tests/EndToEnd/TurnsEndToEndTest.cpp
  Tests/EndToEnd/UpdateEndToEndTest.cpp
  Tests/EndToEnd/WorldProbeEndToEndTest.cpp
  Tests/Support/PingPeer.cpp
  Veltrane/Source/Veltrane/Client/GUI/GameBrowserPanel.cpp
  Veltrane/Source/Veltrane/Client/GUI/GameLobbyProtocol.cpp
  Veltrane/Source/Veltrane/Client/GUI/LoginPanel.cpp
  Veltrane/Source/Veltrane/Client/GUI/MainMenuPanel.cpp
  Veltrane/Source/Veltrane/Client/GUI/ManageAccountPanel.cpp
  Veltrane/Source/Veltrane/Client/GUI/Tests/CameraControlFixture.cpp
  Veltrane/Source/Veltrane/Client/GUI/Tests/ClientGUITest.cpp
  Veltrane/Source/Veltrane/Client/GUI/Tests/CursorTest.cpp
  Veltrane/Source/Veltrane/Client/GUI/Tests/GameLobbyPanelTest.cpp
  Veltrane/Source/Veltrane/Client/GUI/Tests/LoginPanelTest.cpp
  Veltrane/Source/Veltrane/Client/GUI/Tests/MainMenuPanelTest.cpp
  Veltrane/Source/Veltrane/Client/GUI/Tests/ManageAccountPanelTest.cpp
  Veltrane/Source/Veltrane/Client/GUI/Tests/ProfilePanelTest.cpp
  Veltrane/Source/Veltrane/Client/GUI/Tests/RulesPanelTest.cpp
  Veltrane/Source/Veltrane/Client/GUI/Tests/SettingsPanelTest.cpp
  Veltrane/Source/Veltrane/Client/GUI/Tests/UpdaterResourcesTest.cpp
  Veltrane/Source/Veltrane/Client/GUI/Tests/UpdaterWindowTest.cpp
  Veltrane/Source/Veltrane/Client/GUI/Tests/WorldScreenTest.cpp
  Veltrane/Source/Veltrane/Client/Scene/GroundView.cpp
  Veltrane/Source/Veltrane/Client/Scene/Tests/GroundViewTest.cpp
  Veltrane/Source/Veltrane/Server/Core/ServerAccountVerification.cpp
  Veltrane/Source/Veltrane/Server/Core/ServerWorldSetup.cpp
  Veltrane/Source/Veltrane/Server/Core/ServerWorldState.cpp
  Veltrane/Source/Veltrane/Server/Core/Tests/LateJoinerWorldTest.cpp
  Veltrane/Source/Veltrane/Server/Core/Tests/RunningServer.cpp
  Veltrane/Source/Veltrane/Server/Core/Tests/ServerMasterServerTest.cpp
  Veltrane/Source/Veltrane/Server/Core/Tests/ServerTest.cpp
  Veltrane/Source/Veltrane/Server/Core/Tests/TurnsAndDeparturesTest.cpp
  Veltrane/Source/Veltrane/Shared/Core/Tests/PlayerAccountManagerTest.cpp
  Veltrane/Source/Veltrane/Shared/Core/Tests/UpdateFileListTest.cpp
  Veltrane/Source/Veltrane/Shared/Core/Tests/UpdateGenerationTest.cpp
  Veltrane/Source/Veltrane/Shared/Core/Tests/UpdaterTest.cpp
  Veltrane/Source/Veltrane/Shared/Core/UpdateDownload.cpp
  Veltrane/Source/Veltrane/Shared/World/ComputerPlayer.cpp
  Veltrane/Source/Veltrane/Shared/World/OperationEffects.cpp
  Veltrane/Source/Veltrane/Shared/World/Player.cpp
  Veltrane/Source/Veltrane/Shared/World/ProductionManager.cpp
  Veltrane/Source/Veltrane/Shared/World/Territory.cpp
  Veltrane/Source/Veltrane/Shared/World/Tests/TerritoryEvaluationTest.cpp
  Veltrane/Source/Veltrane/Shared/World/TurnProcessor.cpp
  Veltrane/Source/Veltrane/Shared/World/Unit.cpp
  Veltrane/Source/Veltrane/Shared/World/World.cpp
  Veltrane/Source/Veltrane/Shared/World/WorldEvent.cpp
  Veltrane/Source/Veltrane/Shared/World/WorldGenerator.cpp
)

# veltrane_build_apart(<sources...>): marks those of the sources that VELTRANE_BUILT_APART names.
function(veltrane_build_apart)
  get_filename_component(root "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.." ABSOLUTE)
  foreach(source ${ARGN})
    file(RELATIVE_PATH relative "${root}" "${source}")
    if(relative IN_LIST VELTRANE_BUILT_APART)
      set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# lld links the sanitized programs several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VELTRANE_LINKER_LLD)
if(VELTRANE_LINKER_LLD)
  add_link_options(-fuse-ld=lld)
endif()
