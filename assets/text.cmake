# Message texts and fonts of the asset pack.
#
# Every assets/text/<language>/<folder>/<Document>.txt is compiled by tfc into
# TF/bin/<language>/<folder>/<Document>.tfbt.bytes, with the project file and the revision
# text beside them; tfc refuses any other file there and removes compiled files that no source
# makes any more. Fonts come from the Debian font packages into Fonts/; the font assets
# (Fonts/*.font, under pack/) name the file and the face each language uses.
file(GLOB_RECURSE bb_text_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/text
  ${CMAKE_CURRENT_SOURCE_DIR}/text/*)
set(bb_text_out ${BB_ASSET_PACK_DIR}/TF/bin)
set(bb_text_outputs ${bb_text_out}/VQWRTZJD.tfbp.bytes ${bb_text_out}/tf_revision.txt)
set(bb_text_inputs)
foreach(source IN LISTS bb_text_sources)
  list(APPEND bb_text_inputs ${CMAKE_CURRENT_SOURCE_DIR}/text/${source})
  string(REGEX MATCHALL "/" slashes ${source})
  list(LENGTH slashes depth)
  if(depth EQUAL 2 AND source MATCHES "\\.txt$")
    string(REGEX REPLACE "\\.txt$" ".tfbt.bytes" compiled ${source})
    list(APPEND bb_text_outputs ${bb_text_out}/${compiled})
  endif()
endforeach()
# Deleting a source changes no remaining input's time, so the list of sources is an input too:
# it is rewritten only when it changes, and then tfc runs again and removes the stale output.
list(JOIN bb_text_sources "\n" bb_text_list)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/CMakeFiles/bb_text_sources.txt CONTENT "${bb_text_list}\n" @ONLY)
add_custom_command(OUTPUT ${bb_text_outputs}
  COMMAND tfc ${CMAKE_CURRENT_SOURCE_DIR}/text ${bb_text_out}
  DEPENDS tfc ${bb_text_inputs} ${CMAKE_BINARY_DIR}/CMakeFiles/bb_text_sources.txt
  COMMENT "Compiling message texts" VERBATIM)

# Font files by the name the font assets use. The CJK collection is cut to the characters of the
# texts (tools/pack/font/subset_font.py, with Debian's fontTools under Debian's own Python); the
# labels draw any other character, such as one in a typed name, from the system's fonts.
set(bb_font_files
  /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
  /usr/share/fonts/truetype/tlwg/Garuda.ttf
  /usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf)
set(bb_font_outputs)
foreach(font IN LISTS bb_font_files)
  get_filename_component(name ${font} NAME)
  add_custom_command(OUTPUT ${BB_ASSET_PACK_DIR}/Fonts/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font} ${BB_ASSET_PACK_DIR}/Fonts/${name}
    DEPENDS ${font} VERBATIM)
  list(APPEND bb_font_outputs ${BB_ASSET_PACK_DIR}/Fonts/${name})
endforeach()
# Faces 0 to 3 of the collection are its JP, KR, SC and TC faces, as the font assets number them.
set(bb_cjk_font /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc)
set(bb_font_subsetter ${CMAKE_SOURCE_DIR}/tools/pack/font/subset_font.py)
add_custom_command(OUTPUT ${BB_ASSET_PACK_DIR}/Fonts/NotoSansCJK-Regular.ttc
  COMMAND /usr/bin/python3 ${bb_font_subsetter} --font ${bb_cjk_font} --faces 0,1,2,3
    --texts ${CMAKE_CURRENT_SOURCE_DIR}/text --out ${BB_ASSET_PACK_DIR}/Fonts/NotoSansCJK-Regular.ttc
    --cache ${CMAKE_BINARY_DIR}/pack-cache/fonts
  COMMAND ${CMAKE_COMMAND} -E touch ${BB_ASSET_PACK_DIR}/Fonts/NotoSansCJK-Regular.ttc
  DEPENDS ${bb_cjk_font} ${bb_font_subsetter} ${bb_text_inputs} ${CMAKE_BINARY_DIR}/CMakeFiles/bb_text_sources.txt
  COMMENT "Cutting the CJK fonts to the texts' characters" VERBATIM)
list(APPEND bb_font_outputs ${BB_ASSET_PACK_DIR}/Fonts/NotoSansCJK-Regular.ttc)

add_custom_target(bb_text_assets DEPENDS ${bb_text_outputs} ${bb_font_outputs})
add_dependencies(bb_assets bb_text_assets)
