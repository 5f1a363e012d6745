# The player API of a running tarvona-server, for the end-to-end scripts that make accounts.
import json
import urllib.request


def post(base, path, body, token=None):
    """POSTs `body` as JSON to base + path (with the session `token`) and returns the answer."""
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
    req = urllib.request.Request(base + path, data=json.dumps(body).encode(), headers=headers, method="POST")
    return json.load(urllib.request.urlopen(req))
