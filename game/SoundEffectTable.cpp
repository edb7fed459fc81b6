/*
 * Holds the game's sound effects and plays them by id. LoadSounds turns each row of a fixed table
 * into a SoundEffect, which creates its sound in the sound engine and keeps the engine's id for
 * it; until then a play request is counted but makes no sound. PlaySound looks the effect up and
 * starts it, once or looping, and positional effects are placed at a random direction on each
 * start. The loop flag kept in each effect is what later lets StopLoopingSounds pick out the
 * looping ones.
 */
#include "game/SoundEffectTable.h"

#include "engine/kvMath.h"
#include "platform/Random.h"
#include "services/SoundEngine.h"

#include <cmath>

namespace {

// Each row gives the id that callers play, the sample's path, the volume and whether the sound is
// positional. Volumes here run from 0.1 to 1.0. Ids have to be unique, since LoadSounds stores by
// id and a later row with the same id would replace the earlier one. Paths may repeat:
// SE_125_windmill_loop and SE_143_windmill_loop use the same sample at 1.0 and 0.3, and each gets
// a SoundEffect of its own, so one can be stopped without touching the other.
const SoundEffectDef kSoundEffects[] = {
    {"SE_CLICK_INVENTORY", "click\\inventory.ogg", 1.0f, false},
    {"SE_CLICK_CHANGESCREEN", "click\\changescreen.ogg", 1.0f, false},
    {"SE_CLICK_HO", "click\\_pickup.ogg", 0.5f, false},
    {"SE_CLICK_MENU", "click\\_click.ogg", 0.3f, false},
    {"SE_CLICK_PICKABLE", "click\\clk9.ogg", 0.3f, false},
    {"SE_CLICK_USABLE", "click\\clk13.ogg", 0.2f, false},
    {"SE_CLICK_TARGET", "click\\clk10.ogg", 0.15f, false},
    {"SE_CLICK_FAIL", "click\\_click3.ogg", 0.1f, false},
    {"SE_HINT_AVAILABLE", "menu\\_HintAvailable.ogg", 1.0f, false},
    {"SE_SUCCESS1", "menu\\SUCCESS1.ogg", 0.6f, false},
    {"SE_SUCCESS2", "menu\\SUCCESS2.ogg", 0.6f, false},
    {"SE_SUCCESS3", "menu\\SUCCESS3.ogg", 0.6f, false},
    {"SE_HINT_USED", "menu\\_HintUsed.ogg", 0.4f, false},
    {"SE_CLOCK", "amb\\CLOCK.ogg", 1.0f, false},
    {"SE_CLOCK_CHIME", "amb\\ClockChime.ogg", 1.0f, false},
    {"SE_CLOSEDSPACE1", "amb\\closed_space1.ogg", 1.0f, false},
    {"SE_FEAR_AMB1", "amb\\FEAR_AMB1.ogg", 1.0f, false},
    {"SE_FEAR_AMB2", "amb\\FEAR_AMB2.ogg", 1.0f, false},
    {"SE_FEAR_AMB3", "amb\\FEAR_AMB3.ogg", 1.0f, false},
    {"SE_FEAR_AMB4", "amb\\FEAR_AMB4.ogg", 1.0f, false},
    {"SE_FEAR_AMB5", "amb\\FEAR_AMB5.ogg", 1.0f, false},
    {"SE_FEAR_AMBMONSTER1", "amb\\FEAR_AMBMONSTER1.ogg", 1.0f, false},
    {"SE_FEAR_AMBMONSTER2", "amb\\FEAR_AMBMONSTER2.ogg", 1.0f, false},
    {"SE_FEAR_AMBMONSTER3", "amb\\FEAR_AMBMONSTER3.ogg", 1.0f, false},
    {"SE_WINDONCE", "amb\\veter1.ogg", 1.0f, true},
    {"SE_CITY1", "amb\\city_1.ogg", 1.0f, true},
    {"SE_CITY2", "amb\\city_2.ogg", 1.0f, true},
    {"SE_CITY3", "amb\\city_3.ogg", 1.0f, true},
    {"SE_CITY4", "amb\\city_4.ogg", 1.0f, true},
    {"SE_CITY5", "amb\\city_5.ogg", 1.0f, true},
    {"SE_CITY6", "amb\\city_6.ogg", 1.0f, true},
    {"SE_WOLF", "amb\\WOLF.ogg", 1.0f, true},
    {"SE_FLIES", "amb\\FLIES.ogg", 1.0f, true},
    {"SE_CROW", "amb\\CROW.ogg", 1.0f, true},
    {"SE_DEMON_VOICE1", "amb\\demon_voice_1.ogg", 0.7f, false},
    {"SE_DEMON_VOICE2", "amb\\demon_voice_2.ogg", 0.7f, false},
    {"SE_DEMON_VOICE3", "amb\\demon_voice_3.ogg", 0.7f, false},
    {"SE_DEMON_VOICE4", "amb\\demon_voice_4.ogg", 0.7f, false},
    {"SE_BARNOISE", "amb\\bar_noise.ogg", 0.5f, false},
    {"SE_BULK", "amb\\BULK.ogg", 0.5f, false},
    {"SE_HANGAR_NOISE", "amb\\HANGAR_NOISE.ogg", 0.5f, false},
    {"SE_SNOWSTORM", "amb\\SNOWSTORM.ogg", 0.5f, false},
    {"SE_127_clock_ambient", "amb\\127_clock_ambient.ogg", 0.5f, false},
    {"SE_OWL", "amb\\OWL.ogg", 0.5f, true},
    {"SE_BIGBELL", "amb\\big_bell.ogg", 0.5f, true},
    {"SE_WIND", "amb\\wind_noise.ogg", 0.4f, false},
    {"SE_SHIP_CREAK", "amb\\SHIP_CREAK.ogg", 0.4f, true},
    {"SE_SEA_LOOP", "amb\\SEA_LOOP.ogg", 0.35f, false},
    {"SE_DARK1", "amb\\DARK1.ogg", 0.3f, true},
    {"SE_DARK2", "amb\\DARK2.ogg", 0.3f, true},
    {"SE_DARK3", "amb\\DARK3.ogg", 0.3f, true},
    {"SE_DARK4", "amb\\DARK4.ogg", 0.3f, true},
    {"SE_DARK5", "amb\\DARK5.ogg", 0.3f, true},
    {"SE_DARK6", "amb\\DARK6.ogg", 0.3f, true},
    {"SE_DARK7", "amb\\DARK7.ogg", 0.3f, true},
    {"SE_OCEAN", "amb\\OCEAN.ogg", 0.25f, false},
    {"SE_MACHINE_WORK", "amb\\MACHINE_WORK.ogg", 0.2f, false},
    {"SE_FOUNTAIN", "amb\\vodopad1.ogg", 0.2f, false},
    {"SE_DAY_NOISE", "amb\\day.ogg", 0.2f, false},
    {"SE_EAGLE", "amb\\EAGLE.ogg", 0.2f, true},
    {"SE_WOMANSCREAM", "amb\\woman_scream.ogg", 0.15f, false},
    {"SE_FIREPLACE", "amb\\FIREPLACE.ogg", 0.1f, false},
    {"SE_WATERFALL", "amb\\WATERFALL.ogg", 0.1f, false},
    {"SE_DEMON_KILLED", "objects\\DEMON_KILLED.ogg", 1.0f, false},
    {"SE_CHEST", "objects\\CHEST.ogg", 1.0f, false},
    {"SE_BELL", "objects\\BELL.ogg", 1.0f, false},
    {"SE_POURWATER", "objects\\pour_water.ogg", 1.0f, false},
    {"SE_POURWATERFAST", "objects\\pour_water_fast.ogg", 1.0f, false},
    {"SE_PICTUREMOVES", "objects\\picture_moves.ogg", 1.0f, false},
    {"SE_GORSHOK", "objects\\GORSHOK.ogg", 1.0f, false},
    {"SE_VALVE", "objects\\VALVE.ogg", 1.0f, false},
    {"SE_VALVE_THEN_WATER", "objects\\valve_and_water.ogg", 1.0f, false},
    {"SE_MOTOR", "objects\\MOTOR.ogg", 1.0f, false},
    {"SE_WRENCH", "objects\\WRENCH.ogg", 1.0f, false},
    {"SE_CHANDELIER", "objects\\CHANDELIER.ogg", 1.0f, false},
    {"SE_ELECTICMOTOR_6S", "objects\\electric_motor_6s.ogg", 1.0f, false},
    {"SE_STEAMOUT", "objects\\steam_out.ogg", 1.0f, false},
    {"SE_WAGONFALL", "objects\\wagon_fall.ogg", 1.0f, false},
    {"SE_FALLINGSTALOKTITE", "objects\\falling_staloktite.ogg", 1.0f, false},
    {"SE_FEAR_CHAIN1", "objects\\FEAR_CHAIN1.ogg", 1.0f, false},
    {"SE_FEAR_CHAIN2", "objects\\FEAR_CHAIN2.ogg", 1.0f, false},
    {"SE_FEAR_CHAIN3", "objects\\FEAR_CHAIN3.ogg", 1.0f, false},
    {"SE_FEAR_MONSTER1", "objects\\FEAR_MONSTER1.ogg", 1.0f, false},
    {"SE_FEAR_MONSTER2", "objects\\FEAR_MONSTER2.ogg", 1.0f, false},
    {"SE_FEAR_MONSTER3", "objects\\FEAR_MONSTER3.ogg", 1.0f, false},
    {"SE_FEAR_MONSTER4", "objects\\FEAR_MONSTER4.ogg", 1.0f, false},
    {"SE_FEAR_MONSTER5", "objects\\FEAR_MONSTER5.ogg", 1.0f, false},
    {"SE_CAT_PURRING", "objects\\CAT_PURRING.ogg", 1.0f, false},
    {"SE_ICEPICK102", "objects\\ICEPICK102.ogg", 1.0f, false},
    {"SE_ACID102", "objects\\ACID102.ogg", 1.0f, false},
    {"SE_DOOROPEN102", "objects\\door_open_102.ogg", 1.0f, false},
    {"SE_HANDLESET102", "objects\\handle_set.ogg", 1.0f, false},
    {"SE_PUTOBJECT", "objects\\put_object.ogg", 1.0f, false},
    {"SE_KEYROTATE101", "objects\\KEYROTATE101.ogg", 1.0f, false},
    {"SE_USEFILE101", "objects\\USEFILE101.ogg", 1.0f, false},
    {"SE_HAMMER107", "objects\\HAMMER107.ogg", 1.0f, false},
    {"SE_SCREW100P", "objects\\screw.ogg", 1.0f, false},
    {"SE_120_cow_lick", "objects\\120_cow_lick.ogg", 1.0f, false},
    {"SE_120_use_apple", "objects\\120_use_apple.ogg", 1.0f, false},
    {"SE_120_use_axe", "objects\\120_use_axe.ogg", 1.0f, false},
    {"SE_121_127_racoon_cry", "objects\\121_127_racoon_cry.ogg", 1.0f, false},
    {"SE_121_pruners_click", "objects\\121_pruners_click.ogg", 1.0f, false},
    {"SE_121_pruners_click2", "objects\\121_pruners_click2.ogg", 1.0f, false},
    {"SE_122_axe_stuck", "objects\\122_axe_stuck.ogg", 1.0f, false},
    {"SE_122_use_bear_parts", "objects\\122_use_bear_parts.ogg", 1.0f, false},
    {"SE_122_use_dipnet", "objects\\122_use_dipnet.ogg", 1.0f, false},
    {"SE_122_use_glue", "objects\\122_use_glue.ogg", 1.0f, false},
    {"SE_122_use_wateringcan", "objects\\122_use_wateringcan.ogg", 1.0f, false},
    {"SE_123_apple_fall", "objects\\123_apple_fall.ogg", 1.0f, false},
    {"SE_123_cat_in_out", "objects\\123_cat_in_out.ogg", 1.0f, false},
    {"SE_123_cat_run", "objects\\123_cat_run.ogg", 1.0f, false},
    {"SE_123_cat_run_zoom", "objects\\123_cat_run_zoom.ogg", 1.0f, false},
    {"SE_123_use_watercan", "objects\\123_use_watercan.ogg", 1.0f, false},
    {"SE_124_cat_scrach", "objects\\124_cat_scrach.ogg", 1.0f, false},
    {"SE_125_cat_run", "objects\\125_cat_run.ogg", 1.0f, false},
    {"SE_125_windmill_loop", "objects\\125_windmill_loop.ogg", 1.0f, false},
    {"SE_125_windmil_rotate", "objects\\125_windmil_rotate.ogg", 1.0f, false},
    {"SE_126_click_door", "objects\\126_click_door.ogg", 1.0f, false},
    {"SE_126_door_out", "objects\\126_door_out.ogg", 1.0f, false},
    {"SE_126_use_mallet", "objects\\126_use_mallet.ogg", 1.0f, false},
    {"SE_126_use_pruners", "objects\\126_use_pruners.ogg", 1.0f, false},
    {"SE_127_1_racoon_tea", "objects\\127_1_racoon_tea.ogg", 1.0f, false},
    {"SE_127_1_use_matches", "objects\\127_1_use_matches.ogg", 1.0f, false},
    {"SE_127_1_water_bottle", "objects\\127_1_water_bottle.ogg", 1.0f, false},
    {"SE_127_2_racoon_apple", "objects\\127_2_racoon_apple.ogg", 1.0f, false},
    {"SE_127_2_use_knife", "objects\\127_2_use_knife.ogg", 1.0f, false},
    {"SE_127_3_use_scissors", "objects\\127_3_use_scissors.ogg", 1.0f, false},
    {"SE_127_matches_click", "objects\\127_matches_click.ogg", 1.0f, false},
    {"SE_128_click_top", "objects\\128_click_top.ogg", 1.0f, false},
    {"SE_128_door_open", "objects\\128_door_open.ogg", 1.0f, false},
    {"SE_128_woods_flame_loop", "objects\\128_woods_flame_loop.ogg", 1.0f, false},
    {"SE_131_use_wooden_stick", "objects\\131_use_wooden_stick.ogg", 1.0f, false},
    {"SE_133_loop_light_l", "objects\\133_loop_light_l.ogg", 1.0f, false},
    {"SE_133_use_file", "objects\\133_use_file.ogg", 1.0f, false},
    {"SE_133_use_glas_knife", "objects\\133_use_glas_knife.ogg", 1.0f, false},
    {"SE_133_use_water_helmet", "objects\\133_use_water_helmet.ogg", 1.0f, false},
    {"SE_134_cork_out", "objects\\134_cork_out.ogg", 1.0f, false},
    {"SE_134_cover_out", "objects\\134_cover_out.ogg", 1.0f, false},
    {"SE_135_flower_atack", "objects\\135_flower_atack.ogg", 1.0f, false},
    {"SE_135_flower_loop", "objects\\135_flower_loop.ogg", 1.0f, false},
    {"SE_135_light_right_on", "objects\\135_light_right_on.ogg", 1.0f, false},
    {"SE_135_out_bolt", "objects\\135_out_bolt.ogg", 1.0f, false},
    {"SE_135_use_chicken_leg", "objects\\135_use_chicken_leg.ogg", 1.0f, false},
    {"SE_142_use_ink", "objects\\142_use_ink.ogg", 1.0f, false},
    {"SE_144_game_complete", "objects\\144_game_complete.ogg", 1.0f, false},
    {"SE_146_button", "objects\\146_button.ogg", 1.0f, false},
    {"SE_163_cloack_open", "objects\\163_cloack_open.ogg", 1.0f, false},
    {"SE_159_click1", "objects\\159_click1.ogg", 1.0f, false},
    {"SE_159_click2", "objects\\159_click2.ogg", 1.0f, false},
    {"SE_159_click3", "objects\\159_click3.ogg", 1.0f, false},
    {"SE_159_rotate", "objects\\159_rotate.ogg", 1.0f, false},
    {"SE_159_right", "objects\\159_right.ogg", 1.0f, false},
    {"SE_unlock_open_door", "objects\\unlock_open_door.ogg", 1.0f, false},
    {"SE_door_bell", "objects\\doorbell.ogg", 1.0f, false},
    {"SE_setkey", "objects\\matches.ogg", 1.0f, false},
    {"SE_floor_cleaning", "objects\\floor_cleaning.ogg", 1.0f, false},
    {"SE_GONG", "objects\\GONG.ogg", 1.0f, true},
    {"SE_LEVIATHAN", "objects\\LEVIATHAN.ogg", 1.0f, true},
    {"SE_POURGAS", "objects\\pour_gas.ogg", 0.6f, false},
    {"SE_DIRK103", "objects\\DIRK103.ogg", 0.6f, false},
    {"SE_PICMOVE104", "objects\\wood_move.ogg", 0.6f, false},
    {"SE_SMALLDOORMOVE107", "objects\\SMALLDOORMOVE107.ogg", 0.6f, false},
    {"SE_SCRAPER107", "objects\\SCRAPER107.ogg", 0.6f, false},
    {"SE_SPARROW105", "objects\\SPARROW105.ogg", 0.6f, false},
    {"SE_SAW105", "objects\\SAW105.ogg", 0.6f, false},
    {"SE_PIPE105", "objects\\PIPE105.ogg", 0.6f, false},
    {"SE_FILLWATER105", "objects\\FILLWATER105.ogg", 0.6f, false},
    {"SE_DEMON_LAUGH", "objects\\demon.ogg", 0.5f, false},
    {"SE_BIRD_ATTACK", "objects\\BIRD_ATTACK.ogg", 0.5f, false},
    {"SE_STEPS", "objects\\STEPS.ogg", 0.5f, false},
    {"SE_SCREWDRIVER", "objects\\SCREWDRIVER.ogg", 0.5f, false},
    {"SE_WRESTGRASS", "objects\\grass_wrest.ogg", 0.5f, false},
    {"SE_CAT_MYAU", "objects\\CAT_MYAU.ogg", 0.5f, false},
    {"SE_HITWOOD1", "objects\\HITWOOD1.ogg", 0.5f, false},
    {"SE_HITWOOD2", "objects\\HITWOOD2.ogg", 0.5f, false},
    {"SE_HITWOOD3", "objects\\HITWOOD3.ogg", 0.5f, false},
    {"SE_GLASSCUTTER107", "objects\\glass_cutter_107.ogg", 0.5f, false},
    {"SE_125_cat_meow", "objects\\125_cat_meow.ogg", 0.5f, false},
    {"SE_MOUSE", "objects\\MOUSE.ogg", 0.5f, true},
    {"SE_POURWATER2", "objects\\pour_water2.ogg", 0.4f, false},
    {"SE_MOTOR_FAR", "objects\\motor.ogg", 0.4f, false},
    {"SE_JACK", "objects\\JACK.ogg", 0.4f, false},
    {"SE_JACK106", "objects\\JACK106.ogg", 0.4f, false},
    {"SE_SPINNING109", "objects\\SPINNING109.ogg", 0.4f, false},
    {"SE_SPINNING101", "objects\\SPINNING101.ogg", 0.4f, false},
    {"SE_PADDLE", "objects\\PADDLE.ogg", 0.4f, true},
    {"SE_SHOVEL", "objects\\SHOVEL.ogg", 0.3f, false},
    {"SE_LEVER", "objects\\LEVER.ogg", 0.3f, false},
    {"SE_ELECTICMOTOR_1S", "objects\\electric_motor_1s.ogg", 0.3f, false},
    {"SE_ELECTICMOTOR_2S", "objects\\electric_motor_2s.ogg", 0.3f, false},
    {"SE_ICEFALL", "objects\\ice_fall.ogg", 0.3f, false},
    {"SE_125_windmil_stuck", "objects\\125_windmil_stuck.ogg", 0.3f, false},
    {"SE_143_windmill_loop", "objects\\125_windmill_loop.ogg", 0.3f, false},
    {"SE_cat_1", "objects\\cat_1.ogg", 0.3f, false},
    {"SE_cat_2", "objects\\cat_2.ogg", 0.3f, false},
    {"SE_kitten4", "objects\\kitten4.ogg", 0.3f, false},
    {"SE_cat_4", "objects\\cat_4.ogg", 0.3f, false},
    {"SE_cat_5", "objects\\cat_5.ogg", 0.3f, false},
    {"SE_DOOROPEN", "objects\\door_open.ogg", 0.2f, false},
    {"SE_BRICKONWOOD", "objects\\brick_on_wood.ogg", 0.2f, false},
    {"SE_CAMERA", "objects\\CAMERA.ogg", 0.1f, false},
    {"SE_01DUCK", "clown\\01_duck.ogg", 1.0f, false},
    {"SE_01DUCKAWAY", "clown\\01_duck_away.ogg", 1.0f, false},
    {"SE_01JUMPOUT", "clown\\01_jumpout.ogg", 1.0f, false},
    {"SE_02PRUNERS", "clown\\02_pruners.ogg", 1.0f, false},
    {"SE_02UMBLRELLA", "clown\\02_umbrella.ogg", 1.0f, false},
    {"SE_05HEN", "clown\\05_hen.ogg", 1.0f, false},
    {"SE_05CLOWN", "clown\\05_clown.ogg", 1.0f, false},
    {"SE_05TELEPORT", "clown\\05_teleport.ogg", 1.0f, false},
    {"SE_06BALLOON", "clown\\06_balloon.ogg", 1.0f, false},
    {"SE_06CLEAR", "clown\\06_clear.ogg", 1.0f, false},
    {"SE_06MYSTICHIT", "clown\\06_mystichit.ogg", 1.0f, false},
    {"SE_08TIGER", "clown\\08_tiger.ogg", 1.0f, false},
    {"SE_10TELEPORT", "clown\\10_teleport.ogg", 1.0f, false},
    {"SE_02SCISSORS", "clown\\02_scissors.ogg", 0.7f, false},
    {"SE_04PUTBOARD", "clown\\04_putboard.ogg", 0.7f, false},
    {"SE_03SWEEP", "clown\\03_sweep.ogg", 0.6f, false},
    {"SE_03UNSCREW", "clown\\03_unscrew.ogg", 0.6f, false},
    {"SE_04NAILPULLER", "clown\\04_nail.ogg", 0.5f, false},
    {"SE_04PULLBOARD", "clown\\04_pullboard.ogg", 0.5f, false},
    {"SE_04HEN", "clown\\04_hen.ogg", 0.5f, false},
    {"SE_03UNLOCK", "clown\\03_unlock.ogg", 0.4f, false},
    {"SE_02MAGNET", "clown\\02_magnet.ogg", 0.3f, false},
};

} // namespace

// The count is worked out from the array's size, so a new row needs no other change here. It is
// written without a check, so the caller must pass a valid pointer. The rows returned are static
// data that the caller must not free.
const SoundEffectDef* GetSoundEffectDefs(int* count) {
    *count = int(sizeof kSoundEffects / sizeof kSoundEffects[0]);
    return kSoundEffects;
}

// Creates the engine sound but does not start it. The 3-D form needs both a positional row and a
// sample reported as having one channel; every other case, including a positional row whose
// channel count is not 1, is created with SND_2D. m_bPositional records what the row asked for and
// not which form was created, so StartSound goes by the row alone.
SoundEffect::SoundEffect(const std::string& path, float volume, bool positional)
    : m_fVolume(volume), m_bPositional(positional) {
    // The sample cache is empty at start-up, so a positional row is made 3-D only when its
    // sample has been decoded before (a table built again later).
    if (positional && SndGetFileChannels(path.c_str()) == 1) {
        m_iSoundId = SndCreate(path.c_str(), 0);
        // This distance holds only until the first start, because StartSound sets 1000 for every
        // positional effect.
        SndSetMaxDistance(m_iSoundId, 10000.0f);
    } else {
        m_iSoundId = SndCreate(path.c_str(), SND_2D);
    }
    // The volume is set once for both forms, and StartSound leaves it alone, so each later play
    // uses the row's volume.
    SndSetVolume(m_iSoundId, volume);
}

// Starts the effect, placing it first if it is positional. For a row such as SE_CLICK_MENU, which
// is not positional, the whole block is skipped and the sound goes straight to SndPlay with flags
// 0. For SE_CROW the listener, position and maximum distance are all set before the play call, so
// the sound begins at its new place and does not jump there after it has started.
void SoundEffect::StartSound(bool loop) {
    // The flag describes the latest start only. An effect started looping and then started again
    // with loop false no longer counts as looping, and StopLoopingSounds will pass it over.
    m_bLoop = loop;
    if (m_bPositional) {
        // The listener is set anew on each positional start, so the position chosen below is
        // always paired with the same listener placement, whatever was set in between.
        SndSetListener(SndVector(), SndVector());
        // The random number becomes an angle in radians, a value of 1 standing for one full turn.
        // For example, 0.25 gives a quarter turn, pi / 2, and 0.5 gives half a turn, pi.
        const float angle = RandomFloat() * 2.0f * KV_PI;
        // Cosine and sine of the same angle keep the sound on a circle of radius 300 in the
        // horizontal plane, with a height of 0. Only the direction changes from one start to the
        // next: a quarter turn gives about (0, 0, 300) and half a turn about (-300, 0, 0).
        SndSetPosition(m_iSoundId, SndVector{300.0f * std::cos(angle), 0.0f, 300.0f * std::sin(angle)});
        // The limit must stay above the radius of 300 used for the position; raising that radius
        // means checking this value too.
        SndSetMaxDistance(m_iSoundId, 1000.0f);
    }
    SndPlay(loop ? uint32_t(SND_LOOP) : 0u, m_iSoundId);
}

// Builds one SoundEffect per row. Calling it again replaces every effect in the table: the new
// object is constructed first and the old one destroyed on assignment, so pointers obtained
// earlier from Find are no longer valid. The new effects have not been started from here, while
// the play counts are kept, because they are stored apart from the effects.
void TSoundEffectTable::LoadSounds() {
    int count = 0;
    const SoundEffectDef* defs = GetSoundEffectDefs(&count);
    for (int i = 0; i < count; ++i)
        m_Effects[defs[i].id] = std::make_unique<SoundEffect>(defs[i].path, defs[i].volume, defs[i].positional);
}

// Counts the request first and looks the effect up second, so an unknown id, or any id before
// LoadSounds has run, is counted although nothing is heard. The first request for an id creates
// its counter at 0 and raises it to 1. A misspelt id gives no error; it shows only as silence and
// a count under the wrong name.
void TSoundEffectTable::PlaySound(const std::string& id, bool loop) {
    ++m_PlayCounts[id];
    auto it = m_Effects.find(id);
    if (it != m_Effects.end())
        it->second->StartSound(loop);
}

// Uses find and not the index operator, so asking about an id that was never requested returns 0
// without adding an entry. The number is of requests made through PlaySound, not of sounds
// actually heard.
int TSoundEffectTable::GetPlayCount(const std::string& id) const {
    auto it = m_PlayCounts.find(id);
    return it == m_PlayCounts.end() ? 0 : it->second;
}

// Stops the engine sound and keeps the effect in the table, ready to be started again. An unknown
// id is ignored, and the play count does not change.
void TSoundEffectTable::StopSound(const std::string& id) {
    auto it = m_Effects.find(id);
    if (it == m_Effects.end())
        return;
    SndStop(it->second->m_iSoundId);
    // Without this reset StopLoopingSounds would stop the effect again on every later call, even
    // if it had not been restarted.
    it->second->m_bLoop = false;
}

// Stops the effects whose latest start was looping and lets one-shot sounds play out. StopSound is
// called from inside the loop over the same container, which works because it only finds and
// changes an entry. If it ever erased or added one, this loop could no longer go on iterating over
// m_Effects as it does.
void TSoundEffectTable::StopLoopingSounds() {
    for (auto& entry : m_Effects)
        if (entry.second->m_bLoop)
            StopSound(entry.first);
}

void TSoundEffectTable::PlayRandomSuccessSound() {
    // These ids must match rows of the table above, or the pick would be silent. The remainder by
    // 3 matches the array's length, so both have to change together; a random value of 7 leaves 1
    // and picks SE_SUCCESS2. Each play is counted under the id picked, so the total of success
    // sounds is the sum of three counts.
    static const char* const kSuccess[3] = {"SE_SUCCESS1", "SE_SUCCESS2", "SE_SUCCESS3"};
    PlaySound(kSuccess[Sexy::Rand() % 3], false);
}

// Gives read-only access to an effect, or null for an id not in the table, so callers have to
// check. The table keeps ownership: the pointer must not be deleted, nor held across another
// LoadSounds. Unlike PlaySound, a lookup here does not raise the play count.
const SoundEffect* TSoundEffectTable::Find(const std::string& id) const {
    auto it = m_Effects.find(id);
    return it != m_Effects.end() ? it->second.get() : nullptr;
}
