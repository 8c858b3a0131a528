#pragma once
// Registration of what the runner wires between subsystems: the colour properties tweens and
// clips share, and the navigation-static renderers of the navigation bake.

namespace dw {

/// Registers the colour bindings (RegisterColorBindings) and the navigation-static renderer
/// source (RegisterNavigationStaticRenderers). Safe to call more than once.
void RegisterAppTypes();

}  // namespace dw
