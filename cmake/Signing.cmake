# Signs a target's file after linking. The certificate directory holds cert.pem (the signing
# certificate, followed by its chain for a release) and key.pem; by default it is the set-up's
# development certificate, whose common name is the default signer name.
set(UNINST_CERT_DIR ${UNINST_DEPS_DIR}/cert CACHE PATH "Directory of the code-signing certificate (cert.pem, key.pem)")

function(sign_target target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_SOURCE_DIR}/tools/sign.sh ${UNINST_CERT_DIR} $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
