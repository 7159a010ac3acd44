# Pictures of the asset pack, drawn by bbpack from the recipes in art/ (SVG we draw ourselves
# and pictures of the Fluent Emoji set in art/emoji/). bbpack skips every picture whose recipe
# and inputs hash as before, so the command runs whenever a recipe changes but redraws only
# what changed. Contact sheets of each family go to ${CMAKE_BINARY_DIR}/art-contact/.
file(GLOB_RECURSE bb_art_inputs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/art/*)
set(bb_art_stamp ${CMAKE_BINARY_DIR}/art-cache/done.stamp)
add_custom_command(OUTPUT ${bb_art_stamp}
  COMMAND bbpack art --recipes ${CMAKE_CURRENT_SOURCE_DIR}/art --emoji ${CMAKE_CURRENT_SOURCE_DIR}/art/emoji
    --pack ${BB_ASSET_PACK_DIR} --cache ${CMAKE_BINARY_DIR}/art-cache --contact ${CMAKE_BINARY_DIR}/art-contact --jobs 4
  COMMAND ${CMAKE_COMMAND} -E touch ${bb_art_stamp}
  DEPENDS bbpack ${bb_art_inputs}
  COMMENT "Drawing the pack's pictures" VERBATIM)
add_custom_target(bb_art_assets DEPENDS ${bb_art_stamp})
add_dependencies(bb_assets bb_art_assets)
