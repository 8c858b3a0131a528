#pragma once
// The navigation subsystem in one include: baked meshes on maps, agents, destination
// followers, the project settings and the system that runs them.

#include "platform/nav/destination_follower.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_debug_draw.h"
#include "platform/nav/nav_geometry_sources.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_path_query.h"
#include "platform/nav/navigation_settings.h"
#include "platform/nav/navigation_system.h"
#include "platform/nav/path_agent.h"
#include "platform/nav/register_nav_types.h"
