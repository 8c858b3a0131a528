#pragma once
// ChooseChapter: one entry of the home screen's chapter list (the entry also carries a button).

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class ChooseChapter : public dw::Component {
  DW_COMPONENT(ChooseChapter, dw::Component)
 public:
  /// The chapter index of this entry.
  int idChapter = 0;
  dw::Ref<dw::SceneObject> lockChapter;
  dw::Ref<dw::SceneObject> imgPassed;
  /// The lock icon.
  dw::Ref<dw::SceneObject> imgLock;
  /// Picture of the chapter.
  dw::Ref<dw::Image> imgMap;
  /// Label of the chapter.
  dw::Ref<dw::Text> txtChapter;

  template <class V>
  void Fields(V& v) {
    v("idChapter", idChapter);
    v("lockChapter", lockChapter);
    v("imgPassed", imgPassed);
    v("imgLock", imgLock);
    v("imgMap", imgMap);
    v("txtChapter", txtChapter);
  }

  /// The entry's button: click, the HUD shown, then chapter `idChapter` started and the HUD's
  /// first item set.
  void PlayChapter();
};

}  // namespace game
