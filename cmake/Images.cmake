# Renders the program's pictures (res/images/*.svg, listed in res/images/images.txt) to PNG in the build tree
# at 100 and 200 per cent and writes images.rc, the resource lines that put each one into Uninstall.exe
# under its id: type "PNG" at 100 per cent, "PNG200" at 200 per cent. The program makes its 150 per cent
# pictures from the 200 per cent ones when it needs them. A strip's frames stay whole pixels wide at every
# scale (N frames of round(frame width x scale)). tools/compress-picture.sh recompresses each one (losslessly
# at 100 per cent). The pictures are also rendered at 150 per cent, uncompressed and not carried, into
# bin/picture-references with a list of them: the tests compare the program's own 150 per cent pictures with
# them.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(IMAGES_SOURCE_DIR ${CMAKE_SOURCE_DIR}/res/images)
set(IMAGES_TABLE ${IMAGES_SOURCE_DIR}/images.txt)
set(IMAGES_OUTPUT_DIR ${CMAKE_BINARY_DIR}/res/images)
set(IMAGE_SCALES 100 200)
set(IMAGE_REFERENCE_SCALE 150)
set(IMAGE_REFERENCE_DIR ${BIN_DIR}/picture-references)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${IMAGES_TABLE})

file(STRINGS ${IMAGES_TABLE} image_rows REGEX "^[0-9]")
set(image_pngs)
set(image_reference_pngs)
set(images_rc "// The program's pictures, made by the build from res/images.\n")
set(image_references "# id frames file: the pictures rendered at ${IMAGE_REFERENCE_SCALE} per cent\n")
foreach(row IN LISTS image_rows)
  if(NOT row MATCHES "^([0-9]+) +([a-z0-9_]+) +([0-9]+) +([0-9]+) +([0-9]+) ")
    message(FATAL_ERROR "images.txt: cannot read the row '${row}'")
  endif()
  set(id ${CMAKE_MATCH_1})
  set(stem ${CMAKE_MATCH_1}_${CMAKE_MATCH_2})
  set(frame_width ${CMAKE_MATCH_3})
  set(height ${CMAKE_MATCH_4})
  set(frames ${CMAKE_MATCH_5})
  set(svg ${IMAGES_SOURCE_DIR}/${stem}.svg)
  foreach(scale IN LISTS IMAGE_SCALES)
    math(EXPR scaled_frame "(${frame_width} * ${scale} + 50) / 100")
    math(EXPR scaled_width "${scaled_frame} * ${frames}")
    math(EXPR scaled_height "(${height} * ${scale} + 50) / 100")
    if(scale EQUAL 100)
      set(png ${IMAGES_OUTPUT_DIR}/${stem}.png)
      set(type PNG)
    else()
      set(png ${IMAGES_OUTPUT_DIR}/${scale}/${stem}.png)
      set(type PNG${scale})
    endif()
    get_filename_component(png_dir ${png} DIRECTORY)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
      COMMAND ${RSVG_CONVERT} --format=png --width=${scaled_width} --height=${scaled_height} --output=${png} ${svg}
      COMMAND ${CMAKE_SOURCE_DIR}/tools/compress-picture.sh ${png} ${scale}
      DEPENDS ${svg} ${CMAKE_SOURCE_DIR}/tools/compress-picture.sh VERBATIM)
    list(APPEND image_pngs ${png})
    string(APPEND images_rc "${id} ${type} \"${png}\"\n")
  endforeach()
  math(EXPR reference_width "(${frame_width} * ${IMAGE_REFERENCE_SCALE} + 50) / 100 * ${frames}")
  math(EXPR reference_height "(${height} * ${IMAGE_REFERENCE_SCALE} + 50) / 100")
  set(reference ${IMAGE_REFERENCE_DIR}/${stem}.png)
  add_custom_command(OUTPUT ${reference}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${IMAGE_REFERENCE_DIR}
    COMMAND ${RSVG_CONVERT} --format=png --width=${reference_width} --height=${reference_height}
            --output=${reference} ${svg}
    DEPENDS ${svg} VERBATIM)
  list(APPEND image_reference_pngs ${reference})
  string(APPEND image_references "${id} ${frames} ${stem}.png\n")
endforeach()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/res/images.rc CONTENT "${images_rc}")
file(GENERATE OUTPUT ${IMAGE_REFERENCE_DIR}/pictures.txt CONTENT "${image_references}")

add_custom_target(program_images DEPENDS ${image_pngs})
# The uncompressed 150 per cent renderings the tests compare with; not part of Uninstall.exe.
add_custom_target(picture_references DEPENDS ${image_reference_pngs})
add_dependencies(Uninstall program_images)
set_property(SOURCE res/Uninstall.rc APPEND PROPERTY OBJECT_DEPENDS ${image_pngs} ${CMAKE_BINARY_DIR}/res/images.rc)

# All pictures on one sheet, for a look at them side by side: `cmake --build <dir> --target image_contact_sheet`.
add_custom_target(image_contact_sheet
  COMMAND ${CMAKE_SOURCE_DIR}/tools/image-contact-sheet.sh ${IMAGES_TABLE} ${IMAGES_OUTPUT_DIR}
          ${CMAKE_BINARY_DIR}/contact-sheet.png
  DEPENDS program_images VERBATIM)

# The program's icon, from res/icon/app_icon.svg at the sizes the shell asks for; the window classes and the
# shell (taskbar, Alt+Tab, the elevation prompt) use it. Resource id 100 (res::kAppIcon).
find_program(ICOTOOL icotool REQUIRED)
set(ICON_SVG ${CMAKE_SOURCE_DIR}/res/icon/app_icon.svg)
set(ICON_DIR ${CMAKE_BINARY_DIR}/res/icon)
set(ICON_FILE ${ICON_DIR}/app_icon.ico)
set(icon_pngs)
set(icon_render_commands)
foreach(size 16 24 32 48 256)
  list(APPEND icon_pngs ${ICON_DIR}/icon_${size}.png)
  list(APPEND icon_render_commands COMMAND ${RSVG_CONVERT} --format=png --width=${size} --height=${size}
       --output=${ICON_DIR}/icon_${size}.png ${ICON_SVG})
endforeach()
# The 256-pixel picture goes into the icon file as PNG (the smaller ones as bitmaps), so it is recompressed
# losslessly like the other pictures.
add_custom_command(OUTPUT ${ICON_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ICON_DIR}
  ${icon_render_commands}
  COMMAND ${CMAKE_SOURCE_DIR}/tools/compress-picture.sh ${ICON_DIR}/icon_256.png 100
  COMMAND ${ICOTOOL} -c -o ${ICON_FILE} ${ICON_DIR}/icon_16.png ${ICON_DIR}/icon_24.png ${ICON_DIR}/icon_32.png
          ${ICON_DIR}/icon_48.png -r ${ICON_DIR}/icon_256.png
  DEPENDS ${ICON_SVG} ${CMAKE_SOURCE_DIR}/tools/compress-picture.sh VERBATIM)
add_custom_target(program_icon DEPENDS ${ICON_FILE})
add_dependencies(Uninstall program_icon)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/res/icon.rc CONTENT "100 ICON \"${ICON_FILE}\"\n")
set_property(SOURCE res/Uninstall.rc APPEND PROPERTY OBJECT_DEPENDS ${ICON_FILE} ${CMAKE_BINARY_DIR}/res/icon.rc)
