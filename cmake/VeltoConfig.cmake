# The build configuration of the product, in one place. Override any of these with -D<NAME>=…
set(VELTO_API_URL "https://api.velto.app" CACHE STRING "Base URL of the Velto backend API")
set(VELTO_FALLBACK_API_URL "https://api.velto.app" CACHE STRING "API base used when VELTO_API_URL is unusable")
set(VELTO_SUPABASE_URL "" CACHE STRING "URL of the hosted authentication service")
set(VELTO_SUPABASE_ANON_KEY "" CACHE STRING "Public client key of the authentication service")
set(VELTO_WEBSITE_URL "https://velto.app" CACHE STRING "The product's web site")
set(VELTO_SUPPORT_EMAIL "support@velto.app" CACHE STRING "Address of the support mail link")
set(VELTO_BUILD_NUMBER "1" CACHE STRING "Build number shown beside the version")
set(VELTO_UPDATE_FEED_URL "" CACHE STRING "Address of the update feed (empty: no update checks)")
