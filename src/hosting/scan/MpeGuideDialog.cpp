#include "hosting/scan/MpeGuideDialog.h"

MpeGuideDialog::MpeGuideDialog()
{
    setWantsKeyboardFocus (true);
}
