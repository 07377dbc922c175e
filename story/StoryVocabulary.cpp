#include "story/StoryVocabulary.h"

const std::vector<std::string> StoryVocabulary::AudioIds = {
    "scene1_het_is_al_twee_uur",
    "scene2_wat_is_dit_verschikkelijk",
    "scene3_wat_ben_ik_opgejaagd",
    "scene4_die_boot",
    "scene5_hoe_kom_ik_aan",
    "scene6_kelto_midden_in_de_nacht",
    "scene7_wat_een_gezeik",
    "scene8_zo_alles_in_de_schuur",
    "scene10_eet_maar_mandarijntje",
    "scene11_kelto_doe_deur_open",
    "scene12_mama_komt_tussen_ons_in",
    "scene13_wat_doe_ik_hier",
    "scene14_de_medicijnen_helpen_wel",
    "scene15_hoi_kelto_wij_zijn_het",
    "scene16_het_spijt_me_zo",
    "scene17_lieverd_het_is_ontzetted_en_scene_18_het_was_zo_bizar",
    "scene_politie",
    "kelto_eind",
    "piano_muziek",
    "eindmuziek",
    "clock_tick",
    "TV_aan",
    "TV_news_item",
    "breath_frantic",
    "heartbeat_normal",
    "heartbeat_fast",
    "vogels_fluiten",
    "kloppen_deur",
    "cel_deur_openen",
    "cel_deur_dichtslaan",
    "cel_next_door",
    "monolith",
    "time_warp",
    "scream",
    "void1",
};

const std::vector<std::string> StoryVocabulary::ButtonIds = {
    "clock", "tv", "phone_op_tafel", "foto_dochter", "dochter", "cell_door", "spekbokkie",
};

const std::vector<std::string> StoryVocabulary::ElementIds = {
    "vrouw_achter_raam", "kind_tv", "tv", "phone_op_tafel", "cell_door",
};

const std::vector<std::string> StoryVocabulary::VoidIds = {
    "VoidFotoDochter",
    "VoidAchterBank",
    "VoidInKeukenCompleet",
    "VoidInCel",
};

const std::vector<std::string> StoryVocabulary::DistortionVoidIds = {
    "PhoneVoid",
    "DistortionVoidLivingRoom",
    "DistortionVoidKitchen",
};
