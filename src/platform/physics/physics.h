#pragma once
// The physics subsystem in one include: colliders, rigid bodies, the character controller,
// layers, queries and the world.

#include "platform/core/layers.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/debug_draw.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register_physics_types.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
