#pragma once
// The physics and navigation debug lines shown by the windowed build's debug overlay (F3).

namespace dw {

class Engine;

/// Adds the "physics" (colliders, contacts, rays) and "navigation" (meshes, agent paths) line
/// sources to the render system's debug overlay; nothing when there is no render system. They
/// are drawn only while the overlay is on, and physics rays are recorded only then.
void InstallDebugLineSources(Engine& engine);
/// Adds the "bot" line source: the path the scenario bot walks, the corners linked, with a
/// cross on each; turns the overlay on.
void InstallBotPathLines(Engine& engine);

}  // namespace dw
