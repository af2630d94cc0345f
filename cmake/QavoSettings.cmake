# Deployment settings of the platform. They are build settings, not literals in code.
set(QAVO_PRODUCTION_WEB_ORIGIN "https://www.qavo.games" CACHE STRING "Platform web front-end origin (production)")
set(QAVO_PRODUCTION_API_ORIGIN "https://api.qavo.games" CACHE STRING "Platform HTTP API origin (production)")
set(QAVO_SANDBOX_WEB_ORIGIN "https://sandbox-www.qavo.games" CACHE STRING "Platform web front-end origin (sandbox)")
set(QAVO_SANDBOX_API_ORIGIN "https://sandbox-api.qavo.games" CACHE STRING "Platform HTTP API origin (sandbox)")
set(QAVO_SDK_HOST_ORIGIN "https://sdk.qavo.games" CACHE STRING "Origin of the SDK host that serves the login pages")
