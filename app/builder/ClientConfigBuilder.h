#pragma once

#include <QString>

class MoravexConfigBuilder;

// The client's own configuration builder, used on the GUI thread only (the
// offline model keeps the model's builder on its thread): the signal-chain
// editor, the home screen's input-router helpers and the crossover band names
// all ask this one. Its templates come from the embedded templates file.
class ClientConfigBuilder
{
public:
    static const QString TemplatesResource;

    // Made on first use, destroyed at exit; its templates are loaded once by
    // loadTemplates.
    static MoravexConfigBuilder& instance();
    // Hands the embedded templates to the builder the first time it succeeds;
    // true once they are loaded. A resource that does not open or does not
    // parse is logged and answers false (the next call tries again).
    static bool loadTemplates();
    static bool templatesLoaded();
};
