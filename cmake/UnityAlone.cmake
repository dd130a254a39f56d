# Sources that must compile outside their folder's unity batch (cmake/UnityBatches.cmake), each
# with the reason; none needs to today.
set(NV_UNITY_ALONE_SOURCES)
