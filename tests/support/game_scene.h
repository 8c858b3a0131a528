#pragma once
// The real game scene for tests, with its chapter table pointing at the small lit test rooms
// (content/templates/maps/test_map1..3.json) instead of the authored chapter maps, so a test of
// the HUD or the ads does not depend on where a chapter's monster walks.

#include "platform/data/content_library.h"

namespace dwtest {

/// Loads `<content>/scenes/game.json` with every "templates/maps/mapN.json" of it read as
/// "templates/maps/test_mapN.json".
dw::Result<dw::TemplateRef> LoadGameSceneWithTestRooms(dw::ContentLibrary& content);

}  // namespace dwtest
