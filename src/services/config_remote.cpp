/*
 * Carries the interstitial interval from the remote configuration to the ad manager in a chain of
 * steps: a delayed fetch, a report on its outcome, then the read. Each step looks the services up
 * again and stops quietly when they are gone, because time passes between them.
 */
#include "services/config_remote.h"

#include <ctime>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/services/services.h"
#include "services/manager_ads.h"

namespace game {
namespace {

// Formats in UTC, so the times do not depend on the device's time zone.
std::string WallTime(dw::WallClock::time_point time) {
  return fmt::format("{:%Y-%m-%d %H:%M:%S} UTC", fmt::gmtime(dw::WallClock::to_time_t(time)));
}

// Finds the ad manager at the moment of the call; when there is none, the value is logged and
// dropped.
void SetTimeShowAds(float seconds) {
  if (ManagerAds* ads = ManagerAds::ins) ads->timeShowAds = seconds;
  else dw::Log("ConfigRemote: no ad manager; the interval of {} s is not applied", seconds);
}

}  // namespace

void ConfigRemote::Start() {
  dw::Services* services = dw::Services::Current();
  if (!services) {
    dw::Log("ConfigRemote: no remote configuration service installed");
    return;
  }
  if (!services->reachability().isOnline()) {
    dw::Log("Error. Check internet connection!");
    SetTimeShowAds(kOfflineTimeShowAds);
    return;
  }
  // The method is named by a string, so renaming it means changing this text as well.
  Invoke("FetchDataAsync", kFetchDelay);
}

void ConfigRemote::FetchDataAsync() {
  dw::Services* services = dw::Services::Current();
  if (!services) return;
  dw::Log("Fetching data...");
  dw::Ref<ConfigRemote> self = this;
  services->remoteConfig().FetchAsync(std::chrono::seconds(0), [self](dw::TaskStatus task) {
    if (ConfigRemote* me = self) me->FetchComplete(task);
  });
}

void ConfigRemote::FetchComplete(dw::TaskStatus task) {
  dw::Services* services = dw::Services::Current();
  if (!services) return;
  dw::RemoteConfigService& remote = services->remoteConfig();
  const dw::FetchInfo info = remote.info();
  // This switch reports the service's record of its last fetch, the next one the result of this
  // task. Both can log: a throttled fetch that faults prints its end time and then the error.
  switch (info.lastFetchStatus) {
    case dw::LastFetchStatus::Success:
      // The time is captured by value, because info is gone when the activation answers.
      remote.ActivateAsync([fetchTime = info.fetchTime](bool) {
        dw::Log("Remote data loaded and ready (last fetch time {}).", WallTime(fetchTime));
      });
      break;
    case dw::LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == dw::FetchFailureReason::Throttled)
        dw::Log("Fetch throttled until {}", WallTime(info.throttledEndTime));
      else dw::Log("Fetch failed for unknown reason");
      break;
    case dw::LastFetchStatus::Pending: dw::Log("Latest Fetch call still pending."); break;
  }
  switch (task) {
    case dw::TaskStatus::Cancelled: dw::Log("Fetch canceled."); break;
    case dw::TaskStatus::Faulted: dw::Log("Fetch encountered an error."); break;
    case dw::TaskStatus::Completed:
      dw::Log("Fetch completed successfully!");
      ReadValue();
      break;
  }
}

void ConfigRemote::ReadValue() {
  dw::Services* services = dw::Services::Current();
  if (!services) return;
  int64_t value = services->remoteConfig().GetValue(kTimeShowAdsKey).LongValue();
  dw::Log("Time_Show_Ads: {}", value);
  // The value stays a whole number as a float, 45 becoming 45.0, which the countdown in ManagerAds
  // needs to land exactly on 0.
  if (value > 0) SetTimeShowAds(static_cast<float>(value));
}

}  // namespace game
