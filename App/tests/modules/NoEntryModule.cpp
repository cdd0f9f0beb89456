// A shared library for the tests that is no plug-in module: it lacks the descriptor entry point.

extern "C" int not_a_plugin_module()
{
  return 42;
}
