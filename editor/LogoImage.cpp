#include "editor/LogoImage.h"

// Placeholder until the logo resource lands: no picture, so nothing is drawn.
LogoImages prepareLogoImages (const void*, size_t) { return {}; }
LogoImages prepareEmbeddedLogoImages() { return {}; }
