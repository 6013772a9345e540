import { apiJson } from '../api/client';

export interface HostVersion {
  name: string;
  version: string;
}

export function getHostVersion(): Promise<HostVersion> {
  return apiJson<HostVersion>('GET', '/api/host/version');
}
