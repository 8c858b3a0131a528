/*
 * Gives shared strings one definition each, so a mistyped constant fails to compile, while the
 * text behind it still has to match stored preferences, sound records and scene data. Prefs hands
 * the key constants to the preference store, EnglishSubtitle returns the TEXT_SPEECH texts, and
 * Save finds its file through Path_SAVEMAP. The constants are literals ready at compile time; the
 * save path is a function because it depends on a folder known only at run time.
 */
#pragma once
// PreConsts: every string the game and its scene data must agree on: preference keys, sound
// names, animation state and parameter names, tags, analytics event names, the English wording
// of the subtitles (kept for translators; the game shows the Chinese lines), and the save file
// path.

#include <string>
#include <string_view>

namespace game {

// Needs no instance, as its members are all static. The constants are pointers, so == between two
// of them compares addresses; compare the text through std::string_view instead. Changing the text
// of a preference key leaves the value stored under the old text unread, and the setting reads 0
// again.
struct PreConsts {
  // Preference keys (read and written only through Prefs).
  static constexpr const char* LEVEL = "Level";
  // Shares its beginning with "Level" and "Level_End", but each is a key of its own: writing one
  // leaves the others as they were.
  static constexpr const char* LEVEL_START = "Level_Start";
  static constexpr const char* LEVEL_END = "Level_End";
  static constexpr const char* CHECKCAM_MAP3 = "CheckCam_Map3";
  static constexpr const char* SAVE_INTROGAME = "Save_IntroGame";
  // One total over the toy kinds. The counts per kind live in SaveItemFutile, which is not stored,
  // so they cannot be rebuilt from this number.
  static constexpr const char* SAVE_TOYS = "Save_Toys";
  // Holds a count, not a flag. SavePosItem hides the battery pickups from 2 upwards, so 0 and 1
  // both mean that batteries are still to be found.
  static constexpr const char* SAVE_DRONECONTROL = "Save_DroneControl";
  // SavePosItem tests this against 0. On a new profile the key is unwritten and reads 0, so the
  // remote control shows and the batteries stay hidden until it is picked up.
  static constexpr const char* SAVE_REMOTECONTROL = "Save_RemoteControl";
  static constexpr const char* SAVE_CAMUPDATEDRONE = "Save_CamUpdateDrone";
  static constexpr const char* SAVE_FIRSTCHECKDRONE = "Save_FirstCheckDrone";
  static constexpr const char* TUTORIAL = "Tutorial";
  // The accessor in Prefs is TUTORIALSLIDE, without the underscore; the stored text keeps it.
  static constexpr const char* TUTORIAL_SLIDE = "Tutorial_Slide";
  // Read through Prefs::FIRSTGAME. An unwritten key reads 0, which is how a first run is told from
  // later ones; giving this key another text would make an existing profile look new.
  static constexpr const char* FIRST_GAME = "First_Game";
  // Holds a mute switch stored as a float, not a loudness: 1.0 is muted and 0.0 audible. An
  // unwritten key therefore leaves the sound on.
  static constexpr const char* SAVE_VOLUMESOUND = "Save_VolumeSound";
  // Works the same way round as the sound key: 1.0 silences the music, and the unwritten 0.0 lets
  // it play.
  static constexpr const char* SAVE_VOLUMEMUSIC = "Save_VolumeMusic";
  // Read and written through Prefs::SAVESENDITIVITY, whose spelling differs from this key.
  // Unwritten it reads 0.0, as there is no built-in default at the read.
  static constexpr const char* SAVE_SENSITIVITY = "Save_Sensitivity";
  // Settings of the desktop build; a key never written keeps the game as it always played.
  static constexpr const char* SAVE_INVERTLOOKY = "Save_InvertLookY";
  // The range 60 to 100 leaves 0 free to mean the camera's authored angle, so an unwritten key
  // changes nothing.
  static constexpr const char* SAVE_FIELDOFVIEW = "Save_FieldOfView";
  // The switch is phrased as "off" so that the unwritten 0 leaves camera shakes on; reversing its
  // sense would turn them off for players who never set it.
  static constexpr const char* SAVE_SHAKEOFF = "Save_ShakeOff";
  // A factor, with 0 standing for the authored size and not for invisible text; code that
  // multiplies by it has to treat 0 apart.
  static constexpr const char* SAVE_SUBTITLESIZE = "Save_SubtitleSize";
  // The unwritten 0 selects the Chinese lines.
  static constexpr const char* SAVE_SUBTITLEENGLISH = "Save_SubtitleEnglish";
  static constexpr const char* SAVE_FULLSCREEN = "Save_Fullscreen";
  // Since 0 already means 60 frames per second, running without a cap needs a value of its own,
  // -1.
  static constexpr const char* SAVE_FRAMECAP = "Save_FrameCap";

  // Analytics event names; the toy and tutorial ones double as the keys of their sent-once flags.
  static constexpr const char* FB_PICKUP_TOY1_MAP1 = "PickUp_TOY1_Map1";
  // Changing the text of one of these has two effects: the event is sent under another name, and
  // the flag stored under the old text is no longer found, so the event counts as unsent.
  static constexpr const char* FB_PICKUP_TOY2_MAP1 = "PickUp_TOY2_Map1";
  static constexpr const char* FB_PICKUP_TOY3_MAP1 = "PickUp_TOY3_Map1";
  static constexpr const char* FB_PICKUP_TOY4_MAP1 = "PickUp_TOY4_Map1";
  static constexpr const char* FB_PICKUP_TOY5_MAP1 = "PickUp_TOY5_Map1";
  // Serves as event name and flag key like the toy names, with its own pair of accessors in Prefs.
  static constexpr const char* FB_CLICK_KEY_TUTORIALS = "CLICK_KEY_TUTORIALS";
  // Unlike the toy and tutorial names, the two advert names have no accessor in Prefs, so they
  // carry no sent-once flag there.
  static constexpr const char* FB_VIDEO_REWARD_AD_SHOW = "VIDEO_REWARD_AD_SHOW";
  static constexpr const char* FB_INTER_AD_SHOW = "INTER_AD_SHOW";
  /// Stems of the numbered level events; the names sent carry "00" (or, for the revive, a
  /// space) and the chapter number behind them.
  static constexpr const char* FB_START_LEVEL = "START_LEVEL_";
  // The closing underscore belongs to the stem: with "00" and chapter number 2 behind it, the name
  // becomes "PLAY_LEVEL_002".
  static constexpr const char* FB_PLAY_LEVEL = "PLAY_LEVEL_";
  static constexpr const char* FB_WIN_LEVEL = "WIN_LEVEL_";
  static constexpr const char* FB_LOSE_LEVEL = "LOSE_LEVEL_";
  // Has no closing underscore because a space follows instead: chapter number 2 gives
  // "CHECK_REVIVE 2".
  static constexpr const char* FB_CHECK_REVIVE = "CHECK_REVIVE";

  // Tags.
  static constexpr const char* TAG_PLAYER = "Player";
  static constexpr const char* TAG_DRONE = "Drone";
  static constexpr const char* TAG_ENEMY = "Enemy";
  static constexpr const char* TAG_ITEMS = "Items";
  // Begins with the whole text of TAG_ITEMS, so tags have to be compared in full; a test on the
  // beginning would take one for the other.
  static constexpr const char* TAG_ITEMSDRONE = "ItemsDrone";
  static constexpr const char* TAG_UNTAGGED = "Untagged";
  static constexpr const char* TAG_GLASSES = "Glasses";
  static constexpr const char* TAG_CHAIR = "Chair";

  // Animation states and parameters.
  static constexpr const char* ANIM_ATTACK = "Attack";
  static constexpr const char* ANIM_KILL = "Kill";
  static constexpr const char* ANIM_RUN = "Run";
  // A separate name from "Run", though it starts with it; the text must agree with the animation
  // data exactly.
  static constexpr const char* ANIM_RUNSPEED = "RunSpeed";
  static constexpr const char* ANIM_OPENEYES = "OpenEyes";
  // This and the three names after it extend "Attack", which is also a name by itself, so matching
  // on a prefix would not tell them apart.
  static constexpr const char* ANIM_ATTACKNOTTONGUE = "AttackNotTongue";
  static constexpr const char* ANIM_ATTACKTONGUE = "AttackTongue";
  static constexpr const char* ANIM_ATTACKCANON = "AttackCanon";
  static constexpr const char* ANIM_ATTACKFOOT = "AttackFoot";

  // Effect sounds (records of AudioManager::sounds).
  static constexpr const char* AUDIO_COLLECTITEM = "CollectItem";
  static constexpr const char* AUDIO_OPENROAD = "OpenRoad";
  static constexpr const char* AUDIO_LOSESCREEN = "LoseScreen";
  static constexpr const char* AUDIO_WINSCREEN = "WinScreen";
  static constexpr const char* AUDIO_CollectKey = "CollectKey";
  // The text is spelled "MoveEvelator", unlike the constant. It has to equal the name in the sound
  // record, so the two can only be changed together.
  static constexpr const char* AUDIO_MOVEELEVATOR = "MoveEvelator";
  static constexpr const char* AUDIO_STEP = "Step";
  static constexpr const char* AUDIO_JUMP = "Jump";
  static constexpr const char* AUDIO_BROKENGLASS = "BrokenGlass";
  static constexpr const char* AUDIO_PICKKEY = "PickKey";
  // This name and the next three are built from nearly the same words. Swapping them still
  // compiles and merely plays another sound, so check the word order when using one.
  static constexpr const char* AUDIO_OPENDOORKEY = "OpenDoorKey";
  static constexpr const char* AUDIO_OPENDOORNOTKEY = "OpenDoorNotKey";
  static constexpr const char* AUDIO_NOTOPENDOORKEY = "NotOpenDoorKey";
  static constexpr const char* AUDIO_OPENDOOR = "OpenDoor";
  static constexpr const char* AUDIO_BreakGlass = "BreakGlass";
  static constexpr const char* AUDIO_DropItem = "DropItem";
  static constexpr const char* AUDIO_ScannerShort = "ScannerShort";
  static constexpr const char* AUDIO_ScannerLong = "ScannerLong";
  static constexpr const char* AUDIO_JellyfishOpenEyes = "JellyfishOpenEyes";
  static constexpr const char* AUDIO_JellyfishTalk = "JellyfishTalk";
  static constexpr const char* AUDIO_PropImpact = "PropImpact";
  static constexpr const char* AUDIO_CorrectCheckLamp = "CorrectCheckLamp";
  static constexpr const char* AUDIO_WrongCheckLamp = "WrongCheckLamp";
  static constexpr const char* AUDIO_LIGHTON = "LightOn";
  static constexpr const char* AUDIO_ScareQuillop = "ScareQuillop";
  static constexpr const char* AUDIO_PressPassword = "PressPassword";
  static constexpr const char* AUDIO_RocketLaunch = "RocketLaunch";
  static constexpr const char* AUDIO_ExplosionRocket = "ExplosionRocket";
  static constexpr const char* AUDIO_MorvikVoice = "MorvikVoice";
  static constexpr const char* AUDIO_KnockDoor = "KnockDoor";
  static constexpr const char* AUDIO_WinBlow = "WinBlow";
  static constexpr const char* AUDIO_HelloPesko = "HelloPesko";
  static constexpr const char* AUDIO_Trolley = "Trolley";
  // A record separate from "JellyfishTalk"; the 2 is part of the name.
  static constexpr const char* AUDIO_JellyfishTalk2 = "JellyfishTalk2";
  static constexpr const char* AUDIO_BossStep1 = "BossStep1";
  static constexpr const char* AUDIO_BossStep2 = "BossStep2";
  static constexpr const char* AUDIO_BGMBossMap2 = "BGMBossMap2";

  // Speech clips (records of AudioManager::soundsSpeech).
  static constexpr const char* AUDIO_voiceCharacter1 = "voiceCharacter1";
  // The numbers start at 1 and are not padded with zeros, so the tenth name is "voiceCharacter10".
  // These names belong to soundsSpeech, a different list from the effect sounds above.
  static constexpr const char* AUDIO_voiceCharacter2 = "voiceCharacter2";
  static constexpr const char* AUDIO_voiceCharacter3 = "voiceCharacter3";
  static constexpr const char* AUDIO_voiceCharacter4 = "voiceCharacter4";
  static constexpr const char* AUDIO_voiceCharacter5 = "voiceCharacter5";
  static constexpr const char* AUDIO_voiceCharacter6 = "voiceCharacter6";
  static constexpr const char* AUDIO_voiceCharacter7 = "voiceCharacter7";
  static constexpr const char* AUDIO_voiceCharacter8 = "voiceCharacter8";
  static constexpr const char* AUDIO_voiceCharacter9 = "voiceCharacter9";
  static constexpr const char* AUDIO_voiceCharacter10 = "voiceCharacter10";
  static constexpr const char* AUDIO_voiceCharacter11 = "voiceCharacter11";
  static constexpr const char* AUDIO_voiceCharacter12 = "voiceCharacter12";
  // The second series of speech names, numbered from C1 to C15, again without padding.
  static constexpr const char* AUDIO_map1VoiceC1 = "map1VoiceC1";
  static constexpr const char* AUDIO_map1VoiceC2 = "map1VoiceC2";
  static constexpr const char* AUDIO_map1VoiceC3 = "map1VoiceC3";
  static constexpr const char* AUDIO_map1VoiceC4 = "map1VoiceC4";
  static constexpr const char* AUDIO_map1VoiceC5 = "map1VoiceC5";
  static constexpr const char* AUDIO_map1VoiceC6 = "map1VoiceC6";
  static constexpr const char* AUDIO_map1VoiceC7 = "map1VoiceC7";
  static constexpr const char* AUDIO_map1VoiceC8 = "map1VoiceC8";
  static constexpr const char* AUDIO_map1VoiceC9 = "map1VoiceC9";
  static constexpr const char* AUDIO_map1VoiceC10 = "map1VoiceC10";
  static constexpr const char* AUDIO_map1VoiceC11 = "map1VoiceC11";
  static constexpr const char* AUDIO_map1VoiceC12 = "map1VoiceC12";
  static constexpr const char* AUDIO_map1VoiceC13 = "map1VoiceC13";
  static constexpr const char* AUDIO_map1VoiceC14 = "map1VoiceC14";
  static constexpr const char* AUDIO_map1VoiceC15 = "map1VoiceC15";

  // English wording of the hint subtitles, one per hint.
  static constexpr const char* TEXT_SPEECH_ThisplaceistoobigIneedsupportDroneforexample =
      "This place is too big, I need support. A drone, for example!";
  // The wording can be edited freely, because lookups go by the Chinese line and never by the
  // English text.
  static constexpr const char* TEXT_SPEECH_LOOKSLIKEITSNECESSARYTOUSEADRONEWITHTHISTHING =
      "Looks like it's necessary to use a drone with this thing.";
  static constexpr const char* TEXT_SPEECH_THISPLACENEEDSTOBECLEANED = "This place needs to be cleaned.";
  static constexpr const char* TEXT_SPEECH_THOSECRAYONSNEEDTOBEPUTINHERE =
      "Those crayons need to be put in here.";
  static constexpr const char* TEXT_SPEECH_ICANTFLYANDSOMETHINGMUSTBEHERE =
      "I can't fly, and something must be here.";
  static constexpr const char* TEXT_SPEECH_WHATASTRANGEDESIGNNEEDDRONETOUSEELEVATOR =
      "What a strange design! I need the drone to use the elevator.";
  static constexpr const char* TEXT_SPEECH_THERESSOMETHINGINSIDEANDTHISGLASSISFRAGILE =
      "There's something inside, and this glass is fragile.";
  static constexpr const char* TEXT_SPEECH_OMGTHISISNTALIVINGCREATUREISIT =
      "OMG... this isn't a living creature, is it?";
  static constexpr const char* TEXT_SPEECH_THISPLACEISSOEMPTYTHEREMUSTBESOMETHINGUSEFUL =
      "This place is so empty, there must be something useful.";
  // The constant's name differs from the wording it holds; only the text reaches the caller.
  // Renaming the constant means changing its row in kEnglish as well.
  static constexpr const char* TEXT_SPEECH_BANDRONEINTOAIRENTTHATMEANSTHEDRONECANFLYINTO =
      "Drones banned from the air vent? That means... the drone can fly into it.";
  static constexpr const char* TEXT_SPEECH_HIDEANDSEEKISITRELATEDOTHESOUNDJUSTNOWINTHEVENT =
      "Hide and seek? Is it related to the sound just now in the vent?";
  static constexpr const char* TEXT_SPEECH_THECOLOREDNUMBERSISTHISTHEORDEROFCOLOR =
      "The coloured numbers... 1 2 3 4... is this the order of the colours?";
  static constexpr const char* TEXT_SPEECH_CANNONANDROCKET =
      "Cannons and rockets... I know how to use them. But this monster...";

  // English wording of the other subtitles.
  static constexpr const char* TEXT_SPEECH_TONGUEONTHECANNONS =
      "It fires the cannons with its tongue, how strange! And it takes so many shots to deal with it. "
      "Too hard!";
  // The compiler joins the two adjacent literals into one string. The space at the end of the
  // first piece keeps "with" and "the" apart.
  static constexpr const char* TEXT_SPEECH_ACUBEWITHWHEELSANDRAILS =
      "Hmm... a cube with wheels and rails. So it can move! Those things on top... can I push it with "
      "the drone?";
  static constexpr const char* TEXT_SPEECH_WHOISTHIS = "Who is this?";
  static constexpr const char* TEXT_SPEECH_ICLEANEDITUP = "Wow... I cleaned it all up, didn't I?";
  static constexpr const char* TEXT_SPEECH_WHATSMYREWARD = "I did it! Now, what's my reward?";
  static constexpr const char* TEXT_SPEECH_WHERECOULDITGO = "No way! Where could it go?";
  static constexpr const char* TEXT_SPEECH_AROCKETMONSTERSAGAIN =
      "A rocket? Do I have to shoot some monsters again?";
  static constexpr const char* TEXT_SPEECH_THEMORETHEBETTER =
      "The more the better. Looks like it's going to be a hardcore monster!";
  static constexpr const char* TEXT_SPEECH_DRONECAMERASEESCLEARER =
      "This gadget helps the drone's camera see more clearly. Nice!";
  // The 2 agrees with the count at which SavePosItem hides the battery pickups; if that threshold
  // changes, this line and its Chinese counterpart need changing too.
  static constexpr const char* TEXT_SPEECH_FINDTWOBATTERIES = "Find 2 batteries for the remote control.";
  // "One more" fits a stored battery count of 1, with 2 needed.
  static constexpr const char* TEXT_SPEECH_WHEREARELITTLEBATTERY =
      "One more and it can start. Where are you, little battery?";
  static constexpr const char* TEXT_SPEECH_NOHINTHERE = "There's no hint here. Is there another way?";
  static constexpr const char* TEXT_SPEECH_WINDSPOILSMYJUMPS =
      "The wind throws my jumps off. I need to wait for it to stop so I don't land in the wrong place.";
  static constexpr const char* TEXT_SPEECH_AHOLLOWINTHEWALL =
      "A hollow in the wall... and something inside it.";
  // A further subtitle takes a constant here and a row in kEnglish; without the row
  // EnglishSubtitle returns null for it.
  static constexpr const char* TEXT_SPEECH_THEDRONEREACHESHIGHPLACES =
      "Ha... this drone can reach high places.";

  /// The English wording of the Chinese subtitle `chinese`, or null for a line with none.
  static const char* EnglishSubtitle(std::string_view chinese);

  /// The save file: the persistent data folder followed by "/SavePen.vornelt". Computed on
  /// first use (after the runner has set up the data folder) and fixed for the process.
  static const std::string& Path_SAVEMAP();
};

}  // namespace game
