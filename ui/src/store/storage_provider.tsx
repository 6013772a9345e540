// StorageProvider makes one StorageAdapter available to the components inside it; useStorage
// returns the nearest one, or the default adapter over the core's store when none encloses.
import { createContext, type ComponentChildren } from 'preact';
import { useContext } from 'preact/hooks';
import { createApiAdapter } from './api_adapter';
import type { StorageAdapter } from './types';

/** The single default adapter, over the core's JournalDatabase. */
export const defaultAdapter: StorageAdapter = createApiAdapter();

const StorageContext = createContext<StorageAdapter>(defaultAdapter);

export interface StorageProviderProps {
  adapter?: StorageAdapter;
  children?: ComponentChildren;
}

export function StorageProvider({ adapter, children }: StorageProviderProps) {
  return <StorageContext.Provider value={adapter ?? defaultAdapter}>{children}</StorageContext.Provider>;
}

export function useStorage(): StorageAdapter {
  return useContext(StorageContext);
}
