// PageState: the game's facts a script driving the page waits on, read as six-aboard-sim's transcript
// reads them. Plain C++, so the native tests check it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/World.h"
#include "web/PageQuery.h"

// {"scene": name, "sceneIndex": N, "screen": the game state ("MENU", "TRAIN", ...; "LOADING" while there
// is none), "coins": the balance in the store, "throttle": the throttle slider's value and
// "throttleBand": the band in force (-1 none), both null outside a level, "card": whether an advert's
// full-screen card is up (it takes every press and key), "frame": frames stepped}
std::string PageStateJson(engine::World& world);

// The canvas rectangle of the active widget `name`; nothing when no active object of that name has one
// or its canvas is hidden.
std::optional<web::CanvasRect> WidgetCanvasRect(const engine::World& world, std::string_view name);

// Both, for the page's query hook.
web::PageFacts PageFactsOf(engine::World& world);
