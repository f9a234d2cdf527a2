# The wizard's state machine is translated from its definition file at build
# time; the generated files live in the build tree only.
set(WIZARD_STATE_DEFINITION "${MORAVEX_RESOURCES_DIR}/xml/Objects/Moravex/MoravexWizardState.txt")
set(WIZARD_STATE_INCLUDE_DIR "${CMAKE_CURRENT_BINARY_DIR}/generated")
set(WIZARD_STATE_DIR "${WIZARD_STATE_INCLUDE_DIR}/wizard")
set(WIZARD_STATE_OUTPUTS
  "${WIZARD_STATE_DIR}/CMoravexWizardStateParam.h"
  "${WIZARD_STATE_DIR}/CMoravexWizardState.h"
  "${WIZARD_STATE_DIR}/CMoravexWizardState.cpp"
  "${WIZARD_STATE_DIR}/CMoravexWizardStateTable.h"
  "${WIZARD_STATE_DIR}/CMoravexWizardStateTable.cpp")
add_custom_command(
  OUTPUT ${WIZARD_STATE_OUTPUTS}
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${WIZARD_STATE_DIR}"
  COMMAND wizardgen "${WIZARD_STATE_DEFINITION}" "${WIZARD_STATE_DIR}"
  DEPENDS wizardgen "${WIZARD_STATE_DEFINITION}"
  COMMENT "Generating the wizard state machine from MoravexWizardState.txt"
  VERBATIM)
# A target of its own drives the generation, so it needs the generator alone.
add_custom_target(wizardstate DEPENDS ${WIZARD_STATE_OUTPUTS})
target_sources(moravexmodel PRIVATE ${WIZARD_STATE_OUTPUTS})
add_dependencies(moravexmodel wizardstate)
target_include_directories(moravexmodel PUBLIC "${WIZARD_STATE_INCLUDE_DIR}")
