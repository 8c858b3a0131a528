#pragma once
// The UI's types as scene data names them: call once at start-up, before loading scenes.

namespace dw {

/// Registers the UI components (RectTransform, Canvas, Image, Text, Button, Slider,
/// FloatingJoystick, RectMask), their enums and the operations bindings may call.
void RegisterUiTypes();

}  // namespace dw
