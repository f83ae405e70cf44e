#include "Http.h"

#include "HttpClient.h"

QString httpGetWithRetry(HttpClient &client, const QString &url, int attempts) {
    for (int left = attempts; left > 0; --left) {
        const HttpResponse response = client.getBlocking(url);
        if (response.ok) {
            client.setReferer(url);
            return response.body;
        }
    }
    return QString();
}
