/*
 * Enters the test components, the names of Gait, the Spawn record and two Door methods into the
 * registries, under the names given here.
 */
#include "data_test_types.h"

namespace datatest {

void RegisterDataTestTypes() {
  dw::RegisterComponent<Door>();
  dw::RegisterComponent<LampDoor>();
  dw::RegisterComponent<Everything>();
  dw::RegisterEnum<Gait>("Gait", {{"WALK", Gait::WALK}, {"RUN", Gait::RUN}, {"SNEAK", Gait::SNEAK}});
  dw::RegisterRecord<Spawn>("Spawn");
  dw::Methods::Add<Door>("Open", &Door::Open);
  dw::Methods::Add<Door>("SetSpeed", &Door::SetSpeed);
}

}  // namespace datatest
