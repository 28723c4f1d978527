// The sound tests' disk-driver fixture and wave writer, built into this program too: the stop
// button's chime is heard through the same mixer.
#include "sound/SoundTestSupport.cpp"
