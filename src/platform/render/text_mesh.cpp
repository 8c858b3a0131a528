#include "platform/render/text_mesh.h"

namespace dw {

void TextMesh::OnEnable() { RenderWorld::Get().texts.Add(this, slot); }
void TextMesh::OnDisable() { RenderWorld::Get().texts.Remove(slot); }

}  // namespace dw
