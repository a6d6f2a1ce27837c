// The authoring file of a disc without a menu: every title plays after the
// other, with its chapter marks. dvdbuild uses it while the program's menu
// writer is not part of the build.
#pragma once

#include "core/menu_writer.h"

class AuthoringOnlyWriter : public IMenuWriter {
public:
    bool GenerateMenuFiles(CProject* project) override;
};
