/*
 * Registers the text anchor positions under their enumerator names, using only the data registry
 * and no render component.
 */
#include "platform/render/text_anchor.h"

#include "platform/data/registry.h"

namespace dw {

void RegisterTextAnchor() {
  // Names give the row first, then the column, in the order of the values 0 to 8. A new anchor
  // needs an entry here as well as in the enum.
  RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                          {"UpperCenter", TextAnchor::UpperCenter},
                                          {"UpperRight", TextAnchor::UpperRight},
                                          {"MiddleLeft", TextAnchor::MiddleLeft},
                                          {"MiddleCenter", TextAnchor::MiddleCenter},
                                          {"MiddleRight", TextAnchor::MiddleRight},
                                          {"LowerLeft", TextAnchor::LowerLeft},
                                          {"LowerCenter", TextAnchor::LowerCenter},
                                          {"LowerRight", TextAnchor::LowerRight}});
}

}  // namespace dw
