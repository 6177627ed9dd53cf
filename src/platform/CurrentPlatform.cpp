// CurrentPlatform.cpp: which platform the operations reach, and the test override.
#include "platform/Platform.h"

namespace quarnel {
namespace {
Platform* g_override = nullptr;
}  // namespace

Platform& CurrentPlatform() { return g_override != nullptr ? *g_override : SystemPlatform(); }

ScopedPlatform::ScopedPlatform(Platform& platform) : previous_(g_override) {
  g_override = &platform;
}

ScopedPlatform::~ScopedPlatform() { g_override = previous_; }

}  // namespace quarnel
