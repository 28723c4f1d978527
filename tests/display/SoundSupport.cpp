// The sound tests' disk-driver fixture, built into this program too: the controller's calls are
// heard through the same mixer as the clicks.
#include "sound/SoundTestSupport.cpp"
