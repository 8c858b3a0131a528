/*
 * Makes the navigation components, the settings record and a few agent operations known to the
 * registries by type or name. `ResetPath` is bound on the `NavAgent` base, the setters on the
 * concrete agent classes.
 */
#include "platform/nav/register_nav_types.h"

#include "platform/core/method_registry.h"
#include "platform/data/registry.h"
#include "platform/nav/navigation.h"

namespace dw {

void RegisterNavTypes() {
  RegisterComponent<NavMeshSurface>();
  RegisterComponent<PathAgent>();
  RegisterComponent<NavMeshAgent>();
  RegisterComponent<DestinationFollower>();
  RegisterRecord<NavigationSettings>("NavigationSettings");
  Methods::Add<NavAgent>("ResetPath", &NavAgent::ResetPath);
  Methods::Add<PathAgent>("SetMaxSpeed", &PathAgent::SetMaxSpeed);
  Methods::Add<PathAgent>("SetCanMove", &PathAgent::SetCanMove);
  Methods::Add<NavMeshAgent>("SetSpeed", &NavMeshAgent::SetSpeed);
}

}  // namespace dw
