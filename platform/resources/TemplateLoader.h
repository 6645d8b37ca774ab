// Panel templates of the resource store: parsing, the parsed-template cache
// and instantiation (the format is in Resources.h). Reached through
// CResources::instantiate. Main thread only.
#pragma once

#include "platform/scene/GameObject.h"

#include <string>

class CTemplateLoader {
public:
    // A new object tree from the template at szPath under pParent (a root when
    // null); null, with a log line, when the template is missing or broken.
    static Ref<CGameObject> instantiate(const std::string& szPath, CGameObject* pParent);
    // Drops the parsed templates.
    static void reset();
};
