# Signs a target's file after linking. The certificate directory holds cert.pem (the signing
# certificate, followed by its chain for a release) and key.pem; by default it is the set-up's
# development certificate, whose common name is the default signer name.
set(UNINST_CERT_DIR ${UNINST_DEPS_DIR}/cert CACHE PATH "Directory of the code-signing certificate (cert.pem, key.pem)")
set(UNINST_PINNED_KEYS "" CACHE STRING
  "Further leaf public keys accepted under a root Windows does not trust: SHA-256 of each SubjectPublicKeyInfo, hex, separated by ;")

function(sign_target target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_SOURCE_DIR}/tools/sign.sh ${UNINST_CERT_DIR} $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

# The SHA-256 of the public key (SubjectPublicKeyInfo, DER) of the first certificate in a PEM file, in hex.
function(public_key_sha256 pem result)
  execute_process(
    COMMAND sh -c "openssl x509 -in \"$1\" -noout -pubkey | openssl pkey -pubin -outform DER | openssl dgst -sha256 -r"
            sh ${pem}
    OUTPUT_VARIABLE digest RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "^[0-9a-f]+" digest "${digest}")
  string(LENGTH "${digest}" length)
  if(failed OR NOT length EQUAL 64)
    message(FATAL_ERROR "cannot read the public key of ${pem}")
  endif()
  set(${result} ${digest} PARENT_SCOPE)
endfunction()

# Writes the header of the leaf keys the signature checks pin: the signing certificate's own and
# those of UNINST_PINNED_KEYS.
function(write_pinned_keys header)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${UNINST_CERT_DIR}/cert.pem)
  public_key_sha256(${UNINST_CERT_DIR}/cert.pem own)
  set(keys ${own})
  foreach(key IN LISTS UNINST_PINNED_KEYS)
    string(TOLOWER "${key}" key)
    if(NOT key MATCHES "^[0-9a-f]+$")
      message(FATAL_ERROR "UNINST_PINNED_KEYS: ${key} is not a SHA-256 in hex")
    endif()
    string(LENGTH "${key}" length)
    if(NOT length EQUAL 64)
      message(FATAL_ERROR "UNINST_PINNED_KEYS: ${key} is not a SHA-256 in hex")
    endif()
    list(APPEND keys ${key})
  endforeach()
  set(lines "")
  foreach(key IN LISTS keys)
    string(APPEND lines "    \"${key}\",\n")
  endforeach()
  file(CONFIGURE OUTPUT ${header} CONTENT
"// Written by the build: SHA-256 (hex) of the leaf public keys accepted under an untrusted root.
#pragma once

inline constexpr const char* kPinnedLeafKeys[] = {
${lines}};
" @ONLY)
endfunction()
