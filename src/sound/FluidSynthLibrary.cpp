/*
 * Fills a table of function pointers from the FluidSynth shared library at the first get() and
 * hands the same table to every later caller. load() looks up each function by its exported name
 * and returns the table only if every lookup succeeded. Callers therefore test the one pointer
 * from get() and not the single members.
 */
#include "FluidSynthLibrary.h"

#include "SharedLibrary.h"

#include <memory>

namespace faruna {

namespace {

std::unique_ptr<FluidSynthLibrary> load()
{
    // This object is local, but the addresses taken from it are used long after load() returns, so
    // the library has to stay mapped in the process beyond the object's lifetime.
    const SharedLibrary library(FARUNA_FLUIDSYNTH_SONAME);
    if (!library.isOpen())
        return nullptr;
    auto fluid = std::make_unique<FluidSynthLibrary>();
    bool complete = true;
    // A generic lambda, because each slot has its own function pointer type, taken from
    // FluidSynth's header.
    const auto resolve = [&](const char *name, auto &slot) {
        // The lookup stands left of the && so that it runs even after an earlier one has failed;
        // the other way round, the first failure would skip all the rest.
        complete = library.resolve(name, slot) && complete;
    };
    // Name and member must match on each line: the type comes from the member and the address from
    // the string, and the compiler cannot notice a mix-up. A function added to the struct needs a
    // line here too, or its pointer stays null while the table still counts as complete.
    resolve("new_fluid_settings", fluid->new_fluid_settings);
    resolve("delete_fluid_settings", fluid->delete_fluid_settings);
    resolve("fluid_settings_setnum", fluid->fluid_settings_setnum);
    resolve("fluid_settings_setint", fluid->fluid_settings_setint);
    resolve("fluid_settings_setstr", fluid->fluid_settings_setstr);
    resolve("fluid_set_log_function", fluid->fluid_set_log_function);
    resolve("new_fluid_synth", fluid->new_fluid_synth);
    resolve("delete_fluid_synth", fluid->delete_fluid_synth);
    resolve("fluid_synth_set_channel_type", fluid->fluid_synth_set_channel_type);
    resolve("fluid_synth_sfload", fluid->fluid_synth_sfload);
    resolve("fluid_synth_get_polyphony", fluid->fluid_synth_get_polyphony);
    resolve("fluid_synth_cc", fluid->fluid_synth_cc);
    resolve("fluid_synth_pitch_bend", fluid->fluid_synth_pitch_bend);
    resolve("fluid_synth_bank_select", fluid->fluid_synth_bank_select);
    resolve("fluid_synth_program_change", fluid->fluid_synth_program_change);
    resolve("fluid_synth_noteon", fluid->fluid_synth_noteon);
    resolve("fluid_synth_noteoff", fluid->fluid_synth_noteoff);
    resolve("fluid_synth_key_pressure", fluid->fluid_synth_key_pressure);
    resolve("fluid_synth_channel_pressure", fluid->fluid_synth_channel_pressure);
    resolve("fluid_synth_all_sounds_off", fluid->fluid_synth_all_sounds_off);
    resolve("fluid_synth_all_notes_off", fluid->fluid_synth_all_notes_off);
    resolve("fluid_synth_write_float", fluid->fluid_synth_write_float);
    resolve("fluid_synth_get_voicelist", fluid->fluid_synth_get_voicelist);
    resolve("new_fluid_player", fluid->new_fluid_player);
    resolve("delete_fluid_player", fluid->delete_fluid_player);
    resolve("fluid_player_set_playback_callback", fluid->fluid_player_set_playback_callback);
    resolve("fluid_player_add_mem", fluid->fluid_player_add_mem);
    resolve("fluid_player_play", fluid->fluid_player_play);
    resolve("fluid_player_get_status", fluid->fluid_player_get_status);
    resolve("fluid_player_get_current_tick", fluid->fluid_player_get_current_tick);
    resolve("fluid_midi_event_get_type", fluid->fluid_midi_event_get_type);
    resolve("fluid_midi_event_get_channel", fluid->fluid_midi_event_get_channel);
    resolve("fluid_midi_event_get_key", fluid->fluid_midi_event_get_key);
    resolve("fluid_midi_event_get_velocity", fluid->fluid_midi_event_get_velocity);
    resolve("fluid_midi_event_get_control", fluid->fluid_midi_event_get_control);
    resolve("fluid_midi_event_get_value", fluid->fluid_midi_event_get_value);
    resolve("fluid_midi_event_get_program", fluid->fluid_midi_event_get_program);
    resolve("fluid_midi_event_get_pitch", fluid->fluid_midi_event_get_pitch);
    resolve("fluid_voice_is_playing", fluid->fluid_voice_is_playing);
    resolve("fluid_voice_is_on", fluid->fluid_voice_is_on);
    resolve("fluid_voice_is_sustained", fluid->fluid_voice_is_sustained);
    resolve("fluid_voice_get_channel", fluid->fluid_voice_get_channel);
    // One missing function rejects the whole table, which is then freed on return. The explicit
    // move is needed because a conditional expression would otherwise try to copy the unique_ptr.
    return complete ? std::move(fluid) : nullptr;
}

} // namespace

const FluidSynthLibrary *FluidSynthLibrary::get()
{
    // Never freed: the mixer and the synthesiser are static too and may close their devices
    // after this would have gone.
    static const FluidSynthLibrary *const library = load().release();
    return library;
}

} // namespace faruna
