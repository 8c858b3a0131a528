/*
 * Adds the text to the render world's list only while it is enabled; the slot filled on enabling
 * is what disabling uses to remove it.
 */
#include "platform/render/text_mesh.h"

#include "platform/data/content_file.h"
#include "platform/data/registry.h"
#include "platform/render/font.h"

namespace dw {

void TextMesh::CheckFields(std::vector<FieldProblem>& problems) const {
  if (Fonts::NameLeavesFolders(font)) problems.push_back({"font", OutsideContentMessage(font)});
}

void TextMesh::OnEnable() { RenderWorld::Get().texts.Add(this, slot); }
void TextMesh::OnDisable() { RenderWorld::Get().texts.Remove(slot); }

}  // namespace dw
