// A three-way character choice with its own preference key "ID": each choice shows its own
// preview. Independent of the submarine skin the shop sells.
#pragma once

#include "platform/scene/Component.h"

namespace dd {

class ChosePlayer : public Component {
    DD_COMPONENT(ChosePlayer)
  public:
    // One preview per choice, set in the scene.
    Object* Player01 = nullptr;
    Object* Player02 = nullptr;
    Object* Player03 = nullptr;

    void onStart() override;
    void ChangeSkin(int id);

    int currentSkin() const { return currentSkinID; }
    void describe(Describer& d) override;

  private:
    int currentSkinID = 0;
};

}  // namespace dd
