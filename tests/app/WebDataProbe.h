#pragma once

#include <glib.h>

#include <string>
#include <vector>

namespace tarvik::test {

// A run of tarvik_web_probe (tests/app/WebDataProbe.cpp): the program's start with `options`,
// then `address` loaded in the main browser, in the working directory `cwd` and with every XDG
// home under `home` (data, state, cache, config), as a user whose home that is.
struct WebDataProbe {
  bool loaded = false;
  std::string printed;  // the notice of the move of old site data, if any

  static WebDataProbe Run(std::vector<std::string> options, const std::string& address,
                          const std::string& cwd, const std::string& home) {
    std::vector<std::string> args = {TARVIK_WEB_PROBE};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(address);
    std::vector<gchar*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    gchar** env = g_get_environ();
    for (const std::string name : {"data", "state", "cache", "config"}) {
      std::string variable = "XDG_" + name + "_HOME";
      for (char& c : variable) c = g_ascii_toupper(c);
      env = g_environ_setenv(env, variable.c_str(), (home + "/" + name).c_str(), TRUE);
    }
    WebDataProbe run;
    gchar* out = nullptr;
    gint status = -1;
    if (g_spawn_sync(cwd.c_str(), argv.data(), env, G_SPAWN_DEFAULT, nullptr, nullptr, &out,
                     nullptr, &status, nullptr)) {
      run.loaded = g_spawn_check_wait_status(status, nullptr);
      run.printed = out ? out : "";
    }
    g_free(out);
    g_strfreev(env);
    return run;
  }
};

}  // namespace tarvik::test
