#pragma once

// Registers the resource collections compiled into the client (":/xml",
// ":/FactoryPresets", ":/AutoEq", ":/TuningFiles/Local", ...). Call once
// before the first resource path is used; the definition is made by the build.
void initEmbeddedResources();
