#include "instruments/panels/BuiltInSamplerPanel.h"

void BuiltInSamplerPanel::setSource (BuiltInSampler& sampler)
{
    source = &sampler;
    repaint();
}
