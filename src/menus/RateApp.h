// The rating counter of the main menu: counts the starts of the scene that holds it under
// "_DemRate" and marks "_isRate" once, on the start that brings the count to exactly 5.
#pragma once

#include "platform/scene/Component.h"

namespace dd {

class RateApp : public Component {
    DD_COMPONENT(RateApp)
  public:
    void onStart() override;

    int isRate() const { return _isRate; }
    int demRate() const { return _demRate; }

  private:
    int _isRate = 0;
    int _demRate = 0;
};

}  // namespace dd
