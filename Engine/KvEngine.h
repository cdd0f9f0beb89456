#pragma once

/* The engine's interface with C linkage: start the application core without a GUI, run JSON
   method calls on projects and their objects, and shut it down again. Reply texts of
   KvEngine_dispatch and KvEngine_dispatch_core belong to the caller (KvEngine_free_string);
   the texts of KvEngine_version_string, KvEngine_diagnose and KvEngine_last_error stay the
   engine's. Result codes: 0 success, 2 a model operation failed or its target does not
   exist, 3 wrong arguments, 5 refused in this state or a wrong call, 6 a failure inside the
   engine. */

#ifdef __cplusplus
extern "C" {
#endif

/* A registered method: receives the argument text (a JSON object) and the address of a reply
   pointer; the reply is allocated with malloc, the engine copies and frees it. */
typedef int (*KvEngineMethodFn)(const char* args, char** out);

int KvEngine_version(int* major, int* minor, int* revision, int* protocol);
const char* KvEngine_version_string(void);
int KvEngine_init(int mode, int argc, const char* const* argv);
int KvEngine_init_model_types(void);
const char* KvEngine_diagnose(void);
void KvEngine_shutdown(void);
const char* KvEngine_last_error(void);
int KvEngine_dispatch(const char* method, const char* args, char** out);
int KvEngine_dispatch_core(const char* method, const char* args, char** out);
void KvEngine_free_string(char* text);
void KvEngine_set_busy(int busy);
int KvEngine_is_busy(void);
int KvEngine_register_method(const char* name, int readonly, const char* usage,
                             KvEngineMethodFn callback);
int KvEngine_type_registered(const char* name);

#ifdef __cplusplus
}
#endif
