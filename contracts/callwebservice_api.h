#ifndef RAVLET_OUTSIDE_CALLWEBSERVICE_API_H
#define RAVLET_OUTSIDE_CALLWEBSERVICE_API_H
/* The web-service library "CallWebService.dll" (built as CallWebService.so):
 * calls one operation of a web service and hands the answer back in a file.
 *
 * CallWebServiceFx(address, operation, request, answer_file)
 *     Sends the request text to the service at address ("http://host:port/
 *     path") as the named operation and writes the answer text into
 *     answer_file, which the caller has already created (empty) and removes
 *     afterwards. The library opens the existing file for writing only; it
 *     never creates it and never follows a symbolic link in its place.
 *     Every text is zero-terminated UTF-8. The return value is 0 when the
 *     service answered; otherwise a code below, and answer_file then holds
 *     the reason as text (or nothing when the file itself could not be
 *     written).
 *
 * Over HTTP the request is the body of a POST to the address with the
 * content type "text/xml; charset=utf-8" and the operation in the header
 * "SOAPAction"; any answer with the status 200 is the answer text. */

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define CALLWEBSERVICE_API __attribute__((visibility("default")))
#else
#define CALLWEBSERVICE_API
#endif

#define CALLWEBSERVICE_OK 0
/* The address is no http address. */
#define CALLWEBSERVICE_BAD_ADDRESS 1
/* No connection, or no answer in time. */
#define CALLWEBSERVICE_NO_ANSWER 2
/* The service answered with another status than 200. */
#define CALLWEBSERVICE_HTTP_STATUS 3
/* The answer file could not be written. */
#define CALLWEBSERVICE_FILE_ERROR 4

typedef int (*CallWebServiceFxProc)(const char* address, const char* operation,
                                    const char* request, const char* answer_file);

CALLWEBSERVICE_API int CallWebServiceFx(const char* address, const char* operation,
                                        const char* request, const char* answer_file);

#ifdef __cplusplus
}
#endif

#endif /* RAVLET_OUTSIDE_CALLWEBSERVICE_API_H */
