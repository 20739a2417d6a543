# Paytable pages of each machine, drawn from the rule tables (kelvarro_rules) and the symbol sheet.
foreach(machine pirate jaguar deer)
  set(sheet ${KELVARRO_ASSET_DIR}/${machine}/slotGraphics.png)
  set(pages "")
  foreach(page 1 2 3)
    list(APPEND pages ${KELVARRO_ASSET_DIR}/${machine}/paytable${page}.png)
  endforeach()
  add_custom_command(OUTPUT ${pages}
    COMMAND kelvarro-paytable --machine ${machine} --sheet ${sheet} --out-dir ${KELVARRO_ASSET_DIR}/${machine}
            --work ${KELVARRO_ART_WORK}/${machine}/paytable
    DEPENDS ${sheet} kelvarro-paytable
    COMMENT "paytable pages of ${machine}" VERBATIM)
  list(APPEND asset_outputs ${pages})
endforeach()
