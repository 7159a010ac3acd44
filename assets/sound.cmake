# Music, jingles and sound effects of the asset pack, rendered by `bbpack sound` from the
# recipes under assets/sound/ into Audio/Bgm, Audio/Jingle and Audio/Se. bbpack keeps a
# recipe-hash cache beside the pack, so a run without changed recipes renders nothing.
file(GLOB_RECURSE bb_sound_recipes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sound/*.json)
set(bb_sound_stamp ${CMAKE_BINARY_DIR}/pack-cache/sound.stamp)
add_custom_command(OUTPUT ${bb_sound_stamp}
  COMMAND bbpack sound --recipes ${CMAKE_CURRENT_SOURCE_DIR}/sound --out ${BB_ASSET_PACK_DIR}
    --cache ${CMAKE_BINARY_DIR}/pack-cache/sound --stamp ${bb_sound_stamp} --jobs 2
  DEPENDS bbpack ${bb_sound_recipes}
  COMMENT "Rendering the sounds" VERBATIM)
add_custom_target(bb_sound_assets DEPENDS ${bb_sound_stamp})
add_dependencies(bb_assets bb_sound_assets)
