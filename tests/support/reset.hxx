// Puts the stand-in host and the system's process-wide state back to a fresh
// start, so a test sees nothing of the ones before it.
#pragma once

namespace kvtest {
void ResetHostAndSystem();
}
