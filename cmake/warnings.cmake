# The plug-in's own code is compiled with warnings as errors.
function(plugin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()

# Platform stand-ins: warnings shown, not fatal.
function(platform_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
