/*
 * Passes a target's world position to the agent on the same object. Awake looks up the navigation
 * system and the agent, enabling and disabling register and unregister the follower with that
 * system, and HandOver gives the agent its destination.
 */
#include "platform/nav/destination_follower.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/data/field_io.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/navigation_system.h"

namespace dw {

void DestinationFollower::Awake() {
  if (Engine* e = gameObject()->engine()) system_ = e->GetSystem<NavigationSystem>();
  if (!system_)
    Log("DestinationFollower on \"{}\": the engine has no NavigationSystem; it hands nothing over",
        ObjectPath(*gameObject()));
  agent_ = gameObject()->GetComponent<NavAgent>();
}

void DestinationFollower::OnEnable() {
  if (system_) system_->AddFollower(this);
}

void DestinationFollower::OnDisable() {
  if (system_) system_->RemoveFollower(this);
}

// An empty agent_ triggers a fresh lookup on each call, so an agent added later is picked up. A
// missing agent is logged once per follower.
void DestinationFollower::HandOver() {
  NavAgent* a = agent_.Get();
  if (!a) {
    // The agent may have been added after this follower woke up.
    a = gameObject()->GetComponent<NavAgent>();
    agent_ = a;
    if (!a) {
      if (!loggedNoAgent_)
        Log("DestinationFollower on \"{}\": no agent on its object to hand the target to",
            ObjectPath(*gameObject()));
      loggedNoAgent_ = true;
      return;
    }
  }
  if (Transform* t = target.Get()) a->SetDestination(t->position());
}

}  // namespace dw
